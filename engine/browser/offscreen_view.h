// One off-screen web view on WPE: pages in, whole frames out as shared memory.
#pragma once

#include <wpe/webkit.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frame_pacer.h"
#include "gobject_ptr.h"

struct wpe_view_backend_exportable_fdo;
struct wpe_fdo_shm_exported_buffer;

namespace engine {

class OffscreenView {
 public:
  class Delegate {
   public:
    // A frame of exactly the size last set: width × height pixels, blue, green, red, alpha,
    // rows packed. Valid only during the call.
    virtual void OnFrame(const void* pixels, int width, int height) = 0;
    // A message from page-side code; the view does not keep it.
    virtual void OnUserMessage(WebKitUserMessage* message) = 0;

   protected:
    ~Delegate() = default;
  };

  // The largest side delivered; a larger or empty view is drawn at one pixel and not delivered.
  static constexpr int kMaxSide = 8192;

  OffscreenView(WebKitWebContext* context, int width, int height, int frames_per_second,
                Delegate* delegate);
  ~OffscreenView();
  OffscreenView(const OffscreenView&) = delete;
  OffscreenView& operator=(const OffscreenView&) = delete;

  void Load(const std::string& uri);
  // Frames are delivered only at exactly this size and never while it is empty.
  void Resize(int width, int height);
  WebKitWebView* web_view() const { return web_view_.get(); }

 private:
  static void ExportShmBuffer(void* data, wpe_fdo_shm_exported_buffer* buffer);
  static void UriChanged(WebKitWebView* web_view, GParamSpec*, gpointer data);
  static void WebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                   gpointer data);
  static gboolean UserMessageReceived(WebKitWebView*, WebKitUserMessage* message, gpointer data);
  static gboolean ReloadAfterCrash(gpointer data);

  void DeliverFrame(wpe_fdo_shm_exported_buffer* buffer);
  void ScheduleReload();

  Delegate* const delegate_;
  int width_;
  int height_;
  wpe_view_backend_exportable_fdo* exportable_ = nullptr;  // owned by the web view's backend
  GObjectPtr<WebKitWebView> web_view_;
  FramePacer pacer_;
  std::vector<std::uint8_t> packed_;  // frames whose rows carry padding are packed here

  std::string page_uri_;
  std::int64_t last_crash_us_ = 0;
  unsigned reload_delay_ms_ = 0;
  guint reload_source_ = 0;
};

}  // namespace engine
