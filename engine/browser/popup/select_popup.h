// A select's options shown over its page. WebKit draws nothing for a <select>; it only asks for its
// options to be shown ("show-option-menu"). The engine shows them in a small view of its own,
// related to the page's so that it runs in the page's web process, and lays that view's frames
// over the page's before they are delivered. A page cannot reach that view: it is another page,
// with no name, opener or origin in common, and labels reach it only as data.
#pragma once

#include <wpe/webkit.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine_input.h"
#include "engine_timeout.h"
#include "gobject_ptr.h"
#include "offscreen_view.h"
#include "option_menu_data.h"
#include "popup_geometry.h"

namespace engine {

class SelectPopup : public OffscreenView::Delegate {
 public:
  // Shows the menus of `page`'s selects, with frames paced like the page's.
  SelectPopup(OffscreenView& page, int frames_per_second);
  ~SelectPopup();
  SelectPopup(const SelectPopup&) = delete;
  SelectPopup& operator=(const SelectPopup&) = delete;

  // Whether a menu is open: the host's input then belongs to it.
  bool open() const { return open_; }
  // Where the popup shows, in view pixels; empty until it is laid out.
  const ViewRect& rect() const { return rect_; }
  // Closes the open menu without choosing.
  void Dismiss();

  // The frame to deliver for a page frame: the page's own, or the page with the popup over it.
  // Valid until the next call.
  const void* Compose(const void* page, int width, int height);

  // Input for the popup, in view pixels. Keys that come before the menu reaches the popup's
  // document wait for it.
  void MouseMove(int x, int y, std::uint32_t modifiers);
  void MouseButton(int x, int y, engine::MouseButton button, bool pressed, std::uint32_t modifiers);
  void MouseWheel(int x, int y, double delta_x, double delta_y, std::uint32_t modifiers);
  void MouseLeave();
  void Key(const std::string& key, const std::string& code, bool pressed, std::uint32_t modifiers);

 private:
  struct KeyPress {
    std::string key;
    std::string code;
    bool pressed;
    std::uint32_t modifiers;
  };

  static gboolean ShowOptionMenu(WebKitWebView*, WebKitOptionMenu* menu, WebKitRectangle* rectangle,
                                 gpointer data);
  static void MenuClosed(WebKitOptionMenu*, gpointer data);
  static void PageLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data);
  // The renderer of the page or of the popup ended; they share one.
  static void RendererEnded(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data);
  static void PopupLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data);
  static void ScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result,
                            gpointer data);
  static void MenuLaidOut(GObject* web_view, GAsyncResult* result, gpointer data);

  // OffscreenView::Delegate, for the popup's view.
  void OnFrame(const void* pixels, int width, int height) override;
  void OnUserMessage(WebKitUserMessage*, MessageFiles) override {}
  void OnRendererGone(WebKitWebProcessTerminationReason) override {}

  void Show(WebKitOptionMenu* menu, const ViewRect& element);
  // The menu is closed, whoever closed it: the popup goes.
  void Hide();
  // Chooses option `index` of menu `serial`, when that menu is open and the option choosable.
  void Choose(double serial, double index);
  void SendMenu();
  // Places the popup for labels as wide as the popup's document measured them, and sizes its
  // view.
  void Place(double measured_width);
  // Whether a popup frame of this size fits the popup's place.
  bool AtPlaceSize(int width, int height) const;
  int Device(int coordinate) const;
  void EnsureView();
  // Lets the popup's view go; its web process may be gone or no longer the page's.
  void DiscardView();
  // The same, once WebKit's signal that calls for it is over, or at the next menu if that is
  // sooner.
  void DiscardViewSoon();
  // Delivers the page's frame again, with the popup as it is then, on a later turn: on the next
  // when `now`, else no sooner than the page's own pacing allows.
  void ScheduleDelivery(bool now);

  OffscreenView& page_;
  const std::int64_t frame_interval_us_;
  const int frames_per_second_;

  std::unique_ptr<OffscreenView> view_;
  bool view_ready_ = false;
  bool view_stale_ = false;  // to be let go before it shows another menu
  // Cancelled when the view goes, so that late script answers touch nothing.
  GObjectPtr<GCancellable> scripts_;
  EngineTimeout discard_;

  // The last menu WebKit showed; kept after it closes, as WebKit may still be emitting on it.
  GObjectPtr<WebKitOptionMenu> menu_;
  std::vector<OptionItem> items_;
  int serial_ = 0;
  bool open_ = false;
  bool sent_ = false;   // the open menu reached the popup's document
  bool shown_ = false;  // placed, and a frame of it at its place's size came
  ViewRect element_;
  PopupMetrics metrics_;
  ViewRect rect_;
  double scale_ = 1;  // the device scale the popup's view draws at
  int view_width_ = 1;  // the size the popup's view was last given
  int view_height_ = 1;
  std::vector<KeyPress> waiting_keys_;

  // The last frame of the open menu, marker row included.
  std::vector<std::uint8_t> popup_frame_;
  int frame_width_ = 0;
  int frame_height_ = 0;
  std::vector<std::uint8_t> composed_;
  std::int64_t last_delivery_us_ = 0;
  EngineTimeout deliver_;
};

}  // namespace engine
