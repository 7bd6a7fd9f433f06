/*
 * Refuses every permission request of a view and reports each to the host through PageCalls,
 * naming its kind. The constructor connects the signal with this object as the handler's data, and
 * the destructor disconnects every handler holding that data, so the view must still be alive when
 * this object is destroyed.
 */
#include "permission_refusal.h"

namespace engine {
namespace {

// The name of what `request` asks for, as kPermission's text.
const char* PermissionKind(WebKitPermissionRequest* request) {
  if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request)) return "geolocation";
  if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return "notifications";
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    // Display capture is tested first, so a screen share that includes audio reports "screen".
    if (webkit_user_media_permission_is_for_display_device(media)) return "screen";
    const bool audio = webkit_user_media_permission_is_for_audio_device(media);
    const bool video = webkit_user_media_permission_is_for_video_device(media);
    // Audio and video together give "media", audio alone gives "microphone", and anything else
    // gives "camera".
    return audio && video ? "media" : audio ? "microphone" : "camera";
  }
  if (WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request)) return "device-info";
  if (WEBKIT_IS_MEDIA_KEY_SYSTEM_PERMISSION_REQUEST(request)) return "media-keys";
  if (WEBKIT_IS_WEBSITE_DATA_ACCESS_PERMISSION_REQUEST(request)) return "storage-access";
  if (WEBKIT_IS_INSTALL_MISSING_MEDIA_PLUGINS_PERMISSION_REQUEST(request)) return "media-plugins";
  return "other";
}

}  // namespace

PermissionRefusal::PermissionRefusal(WebKitWebView* web_view, PageCalls& calls)
    : web_view_(web_view), calls_(calls) {
  g_signal_connect(web_view, "permission-request", G_CALLBACK(PermissionRequest), this);
}

PermissionRefusal::~PermissionRefusal() { g_signal_handlers_disconnect_by_data(web_view_, this); }

// Denied at once: a request left unanswered would keep the page waiting for ever.
gboolean PermissionRefusal::PermissionRequest(WebKitWebView*, WebKitPermissionRequest* request,
                                              gpointer data) {
  auto* self = static_cast<PermissionRefusal*>(data);
  webkit_permission_request_deny(request);
  // The id is 0 because a refusal answers no query or script.
  self->calls_.Add(PageEvent{PageEventType::kPermission, 0, PermissionKind(request)});
  // TRUE marks the request handled, so no later handler or default behaviour acts on it.
  return TRUE;
}

}  // namespace engine
