#include "offscreen_view.h"

#include <wayland-server.h>
#include <wpe/fdo.h>
#include <wpe/unstable/fdo-shm.h>

#include "device_pixels.h"
#include "engine_settings.h"
#include "frame_layout.h"
#include "page_scripts.h"
#include "log.h"
#include "message_codec.h"

namespace engine {
namespace {

// A renderer WebKit reports unresponsive is checked this often, and ended when it still is at the
// last check: at least that many pumps of the host later.
constexpr unsigned kUnresponsiveCheckMs = 250;
constexpr int kUnresponsiveChecks = 6;

bool Deliverable(int width, int height) {
  return width > 0 && height > 0 && width <= OffscreenView::kMaxSide &&
         height <= OffscreenView::kMaxSide;
}

}  // namespace

OffscreenView::Size OffscreenView::FrameSize() const {
  if (!Deliverable(width_, height_)) return Size{0, 0};
  const Size device{DevicePixels(width_, scale_), DevicePixels(height_, scale_)};
  return Deliverable(device.width, device.height) ? device : Size{0, 0};
}

// What the engine draws at: the view's size when frames of it can be delivered, else one pixel,
// so that an empty or absurd size costs nothing.
OffscreenView::Size OffscreenView::BackendSize() const {
  return FrameSize().width ? Size{width_, height_} : Size{1, 1};
}

OffscreenView::OffscreenView(WebKitWebContext* context, int width, int height,
                             const ViewLook& look, int frames_per_second, Delegate* delegate,
                             WebKitWebView* related, Recovery recovery)
    : delegate_(delegate),
      recovery_(recovery),
      shares_renderer_(related != nullptr),
      link_(new BackendLink{this, nullptr}),
      width_(width),
      height_(height),
      scale_(look.scale),
      background_(look.background),
      pacer_(frames_per_second, [this] {
        wpe_view_backend_exportable_fdo_dispatch_frame_complete(link_->exportable);
      }) {
  static const wpe_view_backend_exportable_fdo_client client = {
      nullptr, nullptr, &OffscreenView::ExportShmBuffer, nullptr, nullptr};
  const Size size = BackendSize();
  link_->exportable = wpe_view_backend_exportable_fdo_create(&client, link_, size.width, size.height);
  wpe_view_backend* backend = wpe_view_backend_exportable_fdo_get_view_backend(link_->exportable);
  // A view that is not visible may throttle animation; this one is always on screen.
  wpe_view_backend_add_activity_state(backend, wpe_view_activity_state_visible |
                                                   wpe_view_activity_state_focused |
                                                   wpe_view_activity_state_in_window);
  WebKitWebViewBackend* view_backend = webkit_web_view_backend_new(
      backend,
      [](gpointer data) {
        auto* link = static_cast<BackendLink*>(data);
        wpe_view_backend_exportable_fdo_destroy(link->exportable);
        delete link;
      },
      link_);
  GObjectPtr<WebKitUserContentManager> scripts(NewPageContentManager());
  web_view_.reset(WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "backend", view_backend,
                                               "web-context", context, "related-view", related,
                                               "user-content-manager", scripts.get(), nullptr)));
  input_ = std::make_unique<ViewInput>(web_view_.get(), backend);
  input_->SetScale(scale_);
  if (!Options().user_agent.empty()) {
    webkit_settings_set_user_agent(webkit_web_view_get_settings(web_view_.get()),
                                   Options().user_agent.c_str());
  }
  SetBackground(background_);
  // WebKit hears the backend's scale only once the view is made.
  wpe_view_backend_dispatch_set_device_scale_factor(backend, float(scale_));
  g_signal_connect(web_view_.get(), "notify::uri", G_CALLBACK(UriChanged), this);
  g_signal_connect(web_view_.get(), "notify::is-web-process-responsive",
                   G_CALLBACK(ResponsivenessChanged), this);
  g_signal_connect(web_view_.get(), "load-changed", G_CALLBACK(LoadChanged), this);
  g_signal_connect(web_view_.get(), "web-process-terminated", G_CALLBACK(WebProcessTerminated), this);
  g_signal_connect(web_view_.get(), "user-message-received", G_CALLBACK(UserMessageReceived), this);
}

OffscreenView::~OffscreenView() {
  ReleaseKeptFrame();
  link_->view = nullptr;
  g_signal_handlers_disconnect_by_data(web_view_.get(), this);
  if (end_renderer_ ||
      (!shares_renderer_ && !webkit_web_view_get_is_web_process_responsive(web_view_.get()))) {
    webkit_web_view_terminate_web_process(web_view_.get());
  }
}

void OffscreenView::Load(const std::string& uri) {
  page_uri_ = uri;
  restarts_.HostLoad(g_get_monotonic_time());
  reload_.Cancel();
  LoadPage();
  if (StuckInScript()) WatchUnresponsive();
}

// Only a renderer that has shown a page can be stuck in its script. One that has not yet is
// starting, however long it takes on a busy machine: ending it would only start another, again
// and again (seen here: five renderers ended before one showed the page).
bool OffscreenView::StuckInScript() const {
  return renderer_showed_page_ && !webkit_web_view_get_is_web_process_responsive(web_view_.get());
}

void OffscreenView::LoadPage() {
  load_waiting_ = true;
  webkit_web_view_load_uri(web_view_.get(), page_uri_.c_str());
}

void OffscreenView::EndUnresponsiveWebProcess() {
  Log("web process not responding; ending it to load the page asked for");
  load_waiting_ = true;
  webkit_web_view_terminate_web_process(web_view_.get());
}

void OffscreenView::WatchUnresponsive() {
  if (unresponsive_check_.pending()) return;
  unresponsive_checks_ = 0;
  unresponsive_check_.Start(kUnresponsiveCheckMs, [this] { CheckUnresponsive(); });
}

// The checks are far enough apart to span several of the host's pumps.
void OffscreenView::CheckUnresponsive() {
  if (!load_waiting_ || !StuckInScript()) return;
  if (++unresponsive_checks_ < kUnresponsiveChecks) {
    unresponsive_check_.Start(kUnresponsiveCheckMs, [this] { CheckUnresponsive(); });
    return;
  }
  EndUnresponsiveWebProcess();
}

void OffscreenView::UriChanged(WebKitWebView* web_view, GParamSpec*, gpointer data) {
  const gchar* uri = webkit_web_view_get_uri(web_view);
  if (uri && *uri) static_cast<OffscreenView*>(data)->page_uri_ = uri;
}

void OffscreenView::LoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* view = static_cast<OffscreenView*>(data);
  if (event == WEBKIT_LOAD_COMMITTED) view->renderer_showed_page_ = true;
  if (event == WEBKIT_LOAD_COMMITTED || event == WEBKIT_LOAD_FINISHED) view->load_waiting_ = false;
}

// A renderer stuck in script never takes the load the host asked for.
void OffscreenView::ResponsivenessChanged(WebKitWebView*, GParamSpec*, gpointer data) {
  auto* view = static_cast<OffscreenView*>(data);
  if (view->load_waiting_ && view->StuckInScript()) view->WatchUnresponsive();
}

void OffscreenView::Resize(int width, int height) {
  width_ = width;
  height_ = height;
  const Size size = BackendSize();
  wpe_view_backend_dispatch_set_size(
      wpe_view_backend_exportable_fdo_get_view_backend(link_->exportable), size.width, size.height);
  RedeliverIfUnchanged();
}

void OffscreenView::SetScale(double scale) {
  scale_ = scale;
  input_->SetScale(scale);
  wpe_view_backend_dispatch_set_device_scale_factor(
      wpe_view_backend_exportable_fdo_get_view_backend(link_->exportable), float(scale));
  RedeliverIfUnchanged();
}

// The engine draws nothing when what it draws at did not change; the kept frame answers.
void OffscreenView::RedeliverIfUnchanged() {
  const Size size = FrameSize();
  if (size.width && kept_.buffer && kept_.width == size.width && kept_.height == size.height) {
    redeliver_.Start(0, [this] { DeliverKeptFrame(); });
  }
}

void OffscreenView::SetBackground(std::uint32_t rgba) {
  background_ = rgba;
  WebKitColor color = {double(rgba >> 24) / 255, double((rgba >> 16) & 0xFF) / 255,
                       double((rgba >> 8) & 0xFF) / 255, double(rgba & 0xFF) / 255};
  webkit_web_view_set_background_color(web_view_.get(), &color);
}

void OffscreenView::ExportShmBuffer(void* data, wpe_fdo_shm_exported_buffer* buffer) {
  auto* link = static_cast<BackendLink*>(data);
  OffscreenView* view = link->view;
  // Every frame counts, one not delivered too: a view drawn at a stand-in size has a web process.
  if (view) {
    view->renderer_.Drew(wl_resource_get_client(wpe_fdo_shm_exported_buffer_get_resource(buffer)));
  }
  const bool kept = view && view->KeepFrame(buffer);
  if (!kept) {
    wpe_view_backend_exportable_fdo_dispatch_release_shm_exported_buffer(link->exportable, buffer);
  }
  if (!view) return;
  view->pacer_.FrameTaken();
  if (kept) view->DeliverKeptFrame();
}

bool OffscreenView::KeepFrame(wpe_fdo_shm_exported_buffer* buffer) {
  // The kept buffer handed over again is being redrawn: kept anew below, or released by the caller.
  if (buffer == kept_.buffer) ForgetKeptFrame();
  wl_shm_buffer* shm = wpe_fdo_shm_exported_buffer_get_shm_buffer(buffer);
  const ShmFrame frame = {nullptr, wl_shm_buffer_get_width(shm), wl_shm_buffer_get_height(shm),
                          wl_shm_buffer_get_stride(shm), wl_shm_buffer_get_format(shm)};
  if (const char* fault = FrameLayoutFault(frame)) {
    if (!reported_bad_frame_) Log("frame from the web process dropped: %s; later ones silently", fault);
    reported_bad_frame_ = true;
    return false;
  }
  // A frame drawn before the last resize, or at a stand-in size, would make the receiver read
  // past its end or short of it.
  const Size size = FrameSize();
  if (!size.width || frame.width != size.width || frame.height != size.height) return false;
  ReleaseKeptFrame();
  kept_.buffer = buffer;
  kept_.width = frame.width;
  kept_.height = frame.height;
  kept_.destroyed.notify = &OffscreenView::KeptFrameDestroyed;
  wl_resource_add_destroy_listener(wpe_fdo_shm_exported_buffer_get_resource(buffer),
                                   &kept_.destroyed);
  return true;
}

void OffscreenView::ReleaseKeptFrame() {
  wpe_fdo_shm_exported_buffer* buffer = kept_.buffer;
  if (!buffer) return;
  ForgetKeptFrame();
  wpe_view_backend_exportable_fdo_dispatch_release_shm_exported_buffer(link_->exportable, buffer);
}

void OffscreenView::ForgetKeptFrame() {
  if (!kept_.buffer) return;
  wl_list_remove(&kept_.destroyed.link);
  kept_.buffer = nullptr;
}

void OffscreenView::KeptFrameDestroyed(wl_listener* listener, void*) {
  KeptFrame* kept = wl_container_of(listener, kept, destroyed);
  wl_list_remove(&listener->link);
  kept->buffer = nullptr;
}

// The host reads the web process's buffer in place: the shared-memory server's access bracket
// turns a pool the web process shrinks meanwhile into zeros instead of a fault.
void OffscreenView::DeliverKeptFrame() {
  const Size size = FrameSize();
  if (!kept_.buffer || !size.width || kept_.width != size.width || kept_.height != size.height) {
    return;
  }
  wl_shm_buffer* shm = wpe_fdo_shm_exported_buffer_get_shm_buffer(kept_.buffer);
  wl_shm_buffer_begin_access(shm);
  const ShmFrame frame = {static_cast<const std::uint8_t*>(wl_shm_buffer_get_data(shm)),
                          size.width, size.height, wl_shm_buffer_get_stride(shm),
                          wl_shm_buffer_get_format(shm)};
  delegate_->OnFrame(PackedPixels(frame, packed_), size.width, size.height);
  wl_shm_buffer_end_access(shm);
}

void OffscreenView::WebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                         gpointer data) {
  auto* view = static_cast<OffscreenView*>(data);
  if (view->recovery_ == Recovery::kByOwner) return;
  view->renderer_showed_page_ = false;
  view->delegate_->OnRendererGone(reason);
  // Ended by this view, to load the page the host asked for.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) {
    view->LoadPage();
    return;
  }
  const char* what = reason == WEBKIT_WEB_PROCESS_CRASHED ? "crashed" : "exceeded its memory limit";
  const int delay = view->restarts_.RendererEnded(g_get_monotonic_time());
  if (delay == RestartPolicy::kGiveUp) {
    Log("web process %s, again soon after its page loaded; not reloading the page until the "
        "host loads one",
        what);
    return;
  }
  Log("web process %s; reloading the page", what);
  if (delay) Log("web process keeps ending; next reload in %d ms", delay);
  view->reload_.Start(unsigned(delay), [view] {
    view->restarts_.Restarted(g_get_monotonic_time());
    view->LoadPage();
  });
}

gboolean OffscreenView::UserMessageReceived(WebKitWebView*, WebKitUserMessage* message,
                                            gpointer data) {
  MessageFiles files(webkit_user_message_get_fd_list(message));
  static_cast<OffscreenView*>(data)->delegate_->OnUserMessage(message, std::move(files));
  return TRUE;
}

}  // namespace engine
