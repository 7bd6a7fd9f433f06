// One off-screen web view on WPE: pages in, whole frames out as shared memory.
#pragma once

#include <wayland-server-core.h>
#include <wpe/webkit.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine_settings.h"
#include "engine_timeout.h"
#include "frame_pacer.h"
#include "gobject_ptr.h"
#include "message_codec.h"
#include "renderer_client.h"
#include "restart_policy.h"
#include "view_input.h"

struct wpe_view_backend_exportable_fdo;
struct wpe_fdo_shm_exported_buffer;

namespace engine {

class OffscreenView {
 public:
  class Delegate {
   public:
    // A frame of exactly the size last set, in device pixels: width × height pixels, blue,
    // green, red, alpha, rows packed, colour premultiplied. Valid only during the call.
    virtual void OnFrame(const void* pixels, int width, int height) = 0;
    // A message from page-side code, with the descriptors it carries; the view keeps neither.
    virtual void OnUserMessage(WebKitUserMessage* message, MessageFiles files) = 0;
    // The page's renderer ended; the view loads the page again unless it gave up on it.
    virtual void OnRendererGone(WebKitWebProcessTerminationReason reason) = 0;

   protected:
    ~Delegate() = default;
  };

  // The largest side delivered; a larger or empty view is drawn at one pixel and not delivered.
  static constexpr int kMaxSide = 8192;

  // Who brings the view back when its web process ends: the view itself, which tells its delegate
  // and reloads its page, or its owner, the view then neither telling, logging nor reloading.
  enum class Recovery { kReloads, kByOwner };

  // Drawn with `look`'s background and scale. With `related`, the view shares that view's web
  // process, which then is not the view's to end when it goes.
  OffscreenView(WebKitWebContext* context, int width, int height, const ViewLook& look,
                int frames_per_second, Delegate* delegate, WebKitWebView* related = nullptr,
                Recovery recovery = Recovery::kReloads);
  // Ends a web process that was told to end with the view, and one of its own that no longer
  // responds, which would not exit by itself; a process it shares serves other views on.
  ~OffscreenView();
  OffscreenView(const OffscreenView&) = delete;
  OffscreenView& operator=(const OffscreenView&) = delete;

  // Loads `uri` (an address, not empty), ending the page's web process first when it no longer
  // responds.
  void Load(const std::string& uri);
  // Frames are delivered only at exactly this size in device pixels (DevicePixels) and never while
  // it is empty.
  // A frame at the new size always follows, even when the engine sees nothing to redraw.
  void Resize(int width, int height);
  // Device pixels per view pixel.
  void SetScale(double scale);
  double scale() const { return scale_; }
  // 0xRRGGBBAA.
  void SetBackground(std::uint32_t rgba);
  std::uint32_t background() const { return background_; }
  // The web process ends with the view: one whose web context lives on would keep it running.
  void EndRendererWithView() { end_renderer_ = true; }
  // Hands the kept frame to the delegate again now, when it has the size last set.
  void RedeliverFrame() { DeliverKeptFrame(); }
  // The size last set.
  int width() const { return width_; }
  int height() const { return height_; }
  WebKitWebView* web_view() const { return web_view_.get(); }
  ViewInput& input() { return *input_; }
  // The web process that drew the view's latest frame, while it runs; null before its first.
  const wl_client* renderer_client() const { return renderer_.client(); }

 private:
  static void ExportShmBuffer(void* data, wpe_fdo_shm_exported_buffer* buffer);
  static void UriChanged(WebKitWebView* web_view, GParamSpec*, gpointer data);
  static void ResponsivenessChanged(WebKitWebView* web_view, GParamSpec*, gpointer data);
  static void LoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data);
  static void WebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                   gpointer data);
  static gboolean UserMessageReceived(WebKitWebView*, WebKitUserMessage* message, gpointer data);

  struct Size {
    int width;
    int height;
  };
  // Frames' size in device pixels; empty when frames of the view's size cannot be delivered.
  Size FrameSize() const;
  // What the engine draws at, in view pixels.
  Size BackendSize() const;
  // Delivers the kept frame on the next turn when it still has the frames' size.
  void RedeliverIfUnchanged();
  // Keeps the buffer, in place of the one kept before, when it holds a frame of the size last set;
  // true when it did. A buffer not kept is the caller's to release.
  bool KeepFrame(wpe_fdo_shm_exported_buffer* buffer);
  // Gives the kept buffer back to the web process.
  void ReleaseKeptFrame();
  // Lets go of the kept buffer without giving it back.
  void ForgetKeptFrame();
  static void KeptFrameDestroyed(wl_listener* listener, void*);
  // Hands the kept frame to the delegate when it has the size last set.
  void DeliverKeptFrame();
  // True when the renderer does not respond after it has shown a page.
  bool StuckInScript() const;
  // Ends a web process stuck in script; its termination loads the page again.
  void EndUnresponsiveWebProcess();
  // WebKit judges by the wall clock, and a host that pumps seldom makes a busy renderer look
  // stuck: one that stays unresponsive through a few more of the host's pumps is ended.
  void WatchUnresponsive();
  void CheckUnresponsive();
  void LoadPage();

  // What the backend calls back with: it may outlive the view, so the view is unlinked from it
  // when it goes, and the backend frees it.
  struct BackendLink {
    OffscreenView* view;
    wpe_view_backend_exportable_fdo* exportable;
  };

  Delegate* const delegate_;
  const Recovery recovery_;
  const bool shares_renderer_;
  BackendLink* link_;
  int width_;
  int height_;
  double scale_;
  std::uint32_t background_;
  GObjectPtr<WebKitWebView> web_view_;
  std::unique_ptr<ViewInput> input_;
  FramePacer pacer_;

  // The last frame taken stays with the view, unreleased, as a compositor keeps the buffer it
  // shows: it is read in place when delivered and again when asked for the same size, with no
  // copy. The web process draws into its other buffers meanwhile. A web process may destroy its
  // buffer at any time; the listener then forgets it.
  struct KeptFrame {
    wl_listener destroyed;
    wpe_fdo_shm_exported_buffer* buffer = nullptr;
    int width = 0;
    int height = 0;
  };
  KeptFrame kept_;
  // Frames whose rows have gaps or carry no alpha are packed here before delivery.
  std::vector<std::uint8_t> packed_;
  RendererClient renderer_;
  EngineTimeout redeliver_;
  bool reported_bad_frame_ = false;

  // The page's address: WebKit forgets it when the renderer dies, so it is kept here.
  std::string page_uri_;
  // A load asked for and not yet under way: a renderer that stops responding would hold it up.
  bool load_waiting_ = false;
  EngineTimeout unresponsive_check_;
  int unresponsive_checks_ = 0;
  // The web process has committed a page since it started.
  bool renderer_showed_page_ = false;
  bool end_renderer_ = false;
  RestartPolicy restarts_;
  EngineTimeout reload_;
};

}  // namespace engine
