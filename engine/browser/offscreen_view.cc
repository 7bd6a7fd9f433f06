/*
 * Drives one WPE web view offscreen through the FDO exportable backend, passes its shared-memory
 * frames to the delegate, and reloads the page when its web process ends. The backend calls
 * ExportShmBuffer for each frame. The buffer is released right after the copy, and the pacer, told
 * that the frame was taken, later reports the frame complete so that WebKit draws the next one.
 * Resize records the asked size, and a frame must match it to be delivered. ScheduleReload spaces
 * reloads further apart when crashes come within ten seconds of each other.
 */
#include "offscreen_view.h"

#include <wayland-server.h>
#include <wpe/fdo.h>
#include <wpe/unstable/fdo-shm.h>

#include <algorithm>
#include <cstring>

#include "log.h"
#include "message_codec.h"

namespace engine {
namespace {

// Zero or negative sides fail, as does any side over kMaxSide.
bool Deliverable(int width, int height) {
  return width > 0 && height > 0 && width <= OffscreenView::kMaxSide &&
         height <= OffscreenView::kMaxSide;
}

struct Size {
  int width;
  int height;
};

// What the engine draws at: the asked size when frames of it can be delivered, else one pixel,
// so that an empty or absurd size costs nothing.
Size BackendSize(int width, int height) {
  // For example, 0x600 or a side over kMaxSide draws at 1x1.
  return Deliverable(width, height) ? Size{width, height} : Size{1, 1};
}

// A renderer that dies again within this time is restarted after a growing delay.
constexpr std::int64_t kCrashWindowUs = 10 * G_USEC_PER_SEC;
constexpr unsigned kFirstRetryDelayMs = 500;
constexpr unsigned kMaxRetryDelayMs = 30000;

}  // namespace

OffscreenView::OffscreenView(WebKitWebContext* context, int width, int height,
                             int frames_per_second, Delegate* delegate)
    : delegate_(delegate),
      width_(width),
      height_(height),
      pacer_(frames_per_second,
             [this] { wpe_view_backend_exportable_fdo_dispatch_frame_complete(exportable_); }) {
  // Only the shared-memory export callback is given, so frames reach ExportShmBuffer as wl_shm
  // buffers.
  static const wpe_view_backend_exportable_fdo_client client = {
      nullptr, nullptr, &OffscreenView::ExportShmBuffer, nullptr, nullptr};
  const Size size = BackendSize(width, height);
  exportable_ = wpe_view_backend_exportable_fdo_create(&client, this, size.width, size.height);
  wpe_view_backend* backend = wpe_view_backend_exportable_fdo_get_view_backend(exportable_);
  // A view that is not visible may throttle animation; this one is always on screen.
  wpe_view_backend_add_activity_state(backend, wpe_view_activity_state_visible |
                                                   wpe_view_activity_state_focused |
                                                   wpe_view_activity_state_in_window);
  // WebKit destroys exportable_ through this callback when it drops the view backend, which is why
  // the destructor does not destroy it.
  WebKitWebViewBackend* view_backend = webkit_web_view_backend_new(
      backend,
      [](gpointer exportable) {
        wpe_view_backend_exportable_fdo_destroy(
            static_cast<wpe_view_backend_exportable_fdo*>(exportable));
      },
      exportable_);
  web_view_.reset(webkit_web_view_new_with_context(view_backend, context));
  g_signal_connect(web_view_.get(), "notify::uri", G_CALLBACK(UriChanged), this);
  g_signal_connect(web_view_.get(), "web-process-terminated", G_CALLBACK(WebProcessTerminated), this);
  g_signal_connect(web_view_.get(), "user-message-received", G_CALLBACK(UserMessageReceived), this);
}

OffscreenView::~OffscreenView() {
  // A reload still pending would otherwise call into a destroyed view.
  if (reload_source_) g_source_remove(reload_source_);
  // Disconnecting first keeps every handler from running with this pointer while the members are
  // torn down.
  g_signal_handlers_disconnect_by_data(web_view_.get(), this);
}

void OffscreenView::Load(const std::string& uri) {
  // An empty address loads about:blank, and page_uri_ is the page a crash reload returns to.
  page_uri_ = uri.empty() ? "about:blank" : uri;
  webkit_web_view_load_uri(web_view_.get(), page_uri_.c_str());
}

// The view forgets its address when its renderer dies, so the page's last one is kept here.
void OffscreenView::UriChanged(WebKitWebView* web_view, GParamSpec*, gpointer data) {
  const gchar* uri = webkit_web_view_get_uri(web_view);
  // A null or empty address is ignored, so the last real one is kept.
  if (uri && *uri) static_cast<OffscreenView*>(data)->page_uri_ = uri;
}

void OffscreenView::Resize(int width, int height) {
  width_ = width;
  height_ = height;
  // width_ and height_ keep the asked size even when the backend draws at 1x1, so a 1x1 frame
  // drawn for a size that cannot be delivered never matches them.
  const Size size = BackendSize(width, height);
  wpe_view_backend_dispatch_set_size(webkit_web_view_backend_get_wpe_backend(
                                         webkit_web_view_get_backend(web_view_.get())),
                                     size.width, size.height);
}

void OffscreenView::ExportShmBuffer(void* data, wpe_fdo_shm_exported_buffer* buffer) {
  auto* view = static_cast<OffscreenView*>(data);
  view->DeliverFrame(buffer);
  // The buffer goes back once DeliverFrame returns, so the pixels given to OnFrame are valid only
  // during that call.
  wpe_view_backend_exportable_fdo_dispatch_release_shm_exported_buffer(view->exportable_, buffer);
  // The pacer is told even when the frame was not delivered, so drawing keeps going.
  view->pacer_.FrameTaken();
}

void OffscreenView::DeliverFrame(wpe_fdo_shm_exported_buffer* buffer) {
  wl_shm_buffer* shm = wpe_fdo_shm_exported_buffer_get_shm_buffer(buffer);
  const int width = wl_shm_buffer_get_width(shm);
  const int height = wl_shm_buffer_get_height(shm);
  // A frame drawn before the last resize, or at a stand-in size, would make the receiver read
  // past its end or short of it.
  if (width != width_ || height != height_ || !Deliverable(width, height)) return;

  const std::size_t row_bytes = std::size_t(width) * 4;
  const std::size_t stride = std::size_t(wl_shm_buffer_get_stride(shm));
  const bool opaque_format = wl_shm_buffer_get_format(shm) == WL_SHM_FORMAT_XRGB8888;
  // Reads of the client's shared memory are bracketed by begin and end access, as
  // libwayland-server requires.
  wl_shm_buffer_begin_access(shm);
  const auto* pixels = static_cast<const std::uint8_t*>(wl_shm_buffer_get_data(shm));
  // A copy is made only for padded rows or an X format; width 100 with stride 512 copies 400 bytes
  // of each 512-byte row.
  if (stride != row_bytes || opaque_format) {
    // packed_ lives on between frames, so it is reallocated only when a frame is larger.
    packed_.resize(row_bytes * std::size_t(height));
    for (int y = 0; y < height; ++y) {
      std::memcpy(&packed_[y * row_bytes], pixels + y * stride, row_bytes);
    }
    // The fourth byte of an X format is undefined; the receiver expects an opaque alpha.
    if (opaque_format) {
      // Starting at 3 and stepping by 4 reaches the fourth byte of each pixel.
      for (std::size_t i = 3; i < packed_.size(); i += 4) packed_[i] = 0xFF;
    }
    pixels = packed_.data();
  }
  delegate_->OnFrame(pixels, width, height);
  wl_shm_buffer_end_access(shm);
}

void OffscreenView::WebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                         gpointer data) {
  static const char* const kReasons[] = {"crashed", "exceeded its memory limit",
                                         "was terminated"};
  // An unexpected reason value logs "ended" instead of reading past the table.
  const char* what = unsigned(reason) < G_N_ELEMENTS(kReasons) ? kReasons[reason] : "ended";
  Log("web process %s; reloading the page", what);
  static_cast<OffscreenView*>(data)->ScheduleReload();
}

void OffscreenView::ScheduleReload() {
  // Only one reload is pending at a time; a second termination before it runs adds no further
  // reload.
  if (reload_source_) return;
  const std::int64_t now = g_get_monotonic_time();
  // A last_crash_us_ of zero means there has been no earlier crash.
  const bool again_soon = last_crash_us_ && now - last_crash_us_ < kCrashWindowUs;
  // The first crash reloads at once, the next within 10 s waits 500 ms, then 1000, 2000 and so on
  // up to 30000; a crash after 10 s without one resets the delay to 0.
  reload_delay_ms_ = again_soon ? std::min(std::max(reload_delay_ms_ * 2, kFirstRetryDelayMs),
                                           kMaxRetryDelayMs)
                                : 0;
  last_crash_us_ = now;
  if (reload_delay_ms_) Log("web process keeps ending; next reload in %u ms", reload_delay_ms_);
  // Even with 0 ms the reload runs from the main loop, not inside the signal handler.
  reload_source_ = g_timeout_add(reload_delay_ms_, &OffscreenView::ReloadAfterCrash, this);
}

gboolean OffscreenView::ReloadAfterCrash(gpointer data) {
  auto* view = static_cast<OffscreenView*>(data);
  // Cleared first, so a crash of this load's process can schedule a new reload.
  view->reload_source_ = 0;
  webkit_web_view_load_uri(view->web_view_.get(), view->page_uri_.c_str());
  return G_SOURCE_REMOVE;
}

gboolean OffscreenView::UserMessageReceived(WebKitWebView*, WebKitUserMessage* message,
                                            gpointer data) {
  CloseAttachedDescriptors(webkit_user_message_get_fd_list(message));
  static_cast<OffscreenView*>(data)->delegate_->OnUserMessage(message);
  // Returning TRUE tells WebKit the message is handled, so no other handler gets it.
  return TRUE;
}

}  // namespace engine
