// The least a WPE host must do to receive frames in shared memory: the baseline for libQuorvane.
#include <wayland-server.h>
#include <wpe/fdo.h>
#include <wpe/unstable/fdo-shm.h>
#include <wpe/webkit.h>

#include <stdexcept>

#include "client.h"
#include "frame_pacer.h"
#include "process_tree.h"

namespace bench {
namespace {

constexpr gint64 kChildExitTimeoutUs = 5 * G_USEC_PER_SEC;

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Pumps the main loop on destruction until the engine's children are gone: they exit once
// their connections close, which takes the main loop.
class ChildReaper {
 public:
  ChildReaper() = default;
  ChildReaper(const ChildReaper&) = delete;
  ChildReaper& operator=(const ChildReaper&) = delete;
  ~ChildReaper() {
    const gint64 deadline = g_get_monotonic_time() + kChildExitTimeoutUs;
    while (!Descendants().empty() && g_get_monotonic_time() < deadline) {
      if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
    }
  }
};

class BareClient : public Client {
 public:
  BareClient(const ViewConfig& config, FrameCounter& counter)
      : counter_(counter),
        // Paced exactly as the library paces, so that only the layer's own work differs.
        pacer_(config.frame_rate,
               [this] { wpe_view_backend_exportable_fdo_dispatch_frame_complete(exportable_); }) {
    if (!wpe_loader_init("libWPEBackend-fdo-1.0.so.1") || !wpe_fdo_initialize_shm()) {
      throw std::runtime_error("cannot load the WPE shared-memory backend");
    }
    static const wpe_view_backend_exportable_fdo_client client = {
        nullptr, nullptr, &BareClient::ExportShmBuffer, nullptr, nullptr};
    exportable_ = wpe_view_backend_exportable_fdo_create(&client, this, config.width,
                                                         config.height);
    wpe_view_backend* backend = wpe_view_backend_exportable_fdo_get_view_backend(exportable_);
    // Without these states WebKit treats the view as hidden and throttles its animations.
    wpe_view_backend_add_activity_state(backend, wpe_view_activity_state_visible |
                                                     wpe_view_activity_state_focused |
                                                     wpe_view_activity_state_in_window);
    WebKitWebViewBackend* view_backend = webkit_web_view_backend_new(
        backend,
        [](gpointer exportable) {
          wpe_view_backend_exportable_fdo_destroy(
              static_cast<wpe_view_backend_exportable_fdo*>(exportable));
        },
        exportable_);
    // An ephemeral context, as the library uses, so that neither run reads a disk cache.
    context_.reset(webkit_web_context_new_ephemeral());
    view_.reset(webkit_web_view_new_with_context(view_backend, context_.get()));
    webkit_web_view_load_uri(view_.get(), config.url.c_str());
  }

  void Pump() override {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }

 private:
  static void ExportShmBuffer(void* data, wpe_fdo_shm_exported_buffer* buffer) {
    auto* self = static_cast<BareClient*>(data);
    // Map the pixels as any host must in order to use them; the bare client then leaves them.
    wl_shm_buffer* shm = wpe_fdo_shm_exported_buffer_get_shm_buffer(buffer);
    wl_shm_buffer_begin_access(shm);
    if (wl_shm_buffer_get_data(shm)) self->counter_.Add();
    wl_shm_buffer_end_access(shm);
    wpe_view_backend_exportable_fdo_dispatch_release_shm_exported_buffer(self->exportable_,
                                                                         buffer);
    self->pacer_.FrameTaken();
  }

  // Destroyed last, after the view and the pacer, so that no frame callback or pacer tick
  // can run while it pumps.
  ChildReaper reaper_;
  FrameCounter& counter_;
  wpe_view_backend_exportable_fdo* exportable_ = nullptr;
  engine::FramePacer pacer_;
  GObjectPtr<WebKitWebContext> context_;
  GObjectPtr<WebKitWebView> view_;
};

}  // namespace

std::unique_ptr<Client> StartBareClient(const ViewConfig& config, FrameCounter& counter) {
  return std::make_unique<BareClient>(config, counter);
}

}  // namespace bench
