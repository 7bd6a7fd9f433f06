// Permission requests (geolocation, notifications, camera and microphone, ...): every one is
// denied, so that a page gets nothing beyond what any page may have, and each is reported to
// the host (kPermission, text: the kind) so that it can tell the player why a page does not work.
#pragma once

#include <wpe/webkit.h>

#include "page_handlers.h"

namespace engine {

class PermissionRefusal {
 public:
  PermissionRefusal(WebKitWebView* web_view, PageCalls& calls);
  ~PermissionRefusal();
  PermissionRefusal(const PermissionRefusal&) = delete;
  PermissionRefusal& operator=(const PermissionRefusal&) = delete;

 private:
  static gboolean PermissionRequest(WebKitWebView*, WebKitPermissionRequest* request,
                                    gpointer self);

  WebKitWebView* const web_view_;
  PageCalls& calls_;
};

}  // namespace engine
