#include "select_popup.h"

#include <algorithm>
#include <cmath>

#include "device_pixels.h"
#include "engine_settings.h"
#include "frame_compose.h"
#include "log.h"
#include "popup_document.h"

namespace engine {
namespace {

// Rows a popup squeezed beside its element keeps at least; with less room it covers the element.
constexpr std::size_t kMinRows = 3;

// A whole number within [0, limit), or -1.
int IndexBelow(double value, std::size_t limit) {
  return std::isfinite(value) && value >= 0 && value < double(limit) && value == std::floor(value)
             ? int(value)
             : -1;
}

}  // namespace

SelectPopup::SelectPopup(OffscreenView& page, int frames_per_second)
    : page_(page),
      frame_interval_us_(G_USEC_PER_SEC / frames_per_second),
      frames_per_second_(frames_per_second) {
  g_signal_connect(page_.web_view(), "show-option-menu", G_CALLBACK(ShowOptionMenu), this);
  g_signal_connect(page_.web_view(), "load-changed", G_CALLBACK(PageLoadChanged), this);
  g_signal_connect(page_.web_view(), "web-process-terminated", G_CALLBACK(RendererEnded), this);
}

SelectPopup::~SelectPopup() {
  g_signal_handlers_disconnect_by_data(page_.web_view(), this);
  if (menu_) g_signal_handlers_disconnect_by_data(menu_.get(), this);
  DiscardView();
}

gboolean SelectPopup::ShowOptionMenu(WebKitWebView*, WebKitOptionMenu* menu,
                                     WebKitRectangle* rectangle, gpointer data) {
  static_cast<SelectPopup*>(data)->Show(
      menu, ViewRect{rectangle->x, rectangle->y, rectangle->width, rectangle->height});
  return TRUE;
}

void SelectPopup::Show(WebKitOptionMenu* menu, const ViewRect& element) {
  Dismiss();
  if (menu_) g_signal_handlers_disconnect_by_data(menu_.get(), this);
  menu_.reset(WEBKIT_OPTION_MENU(g_object_ref(menu)));
  g_signal_connect(menu, "close", G_CALLBACK(MenuClosed), this);
  items_ = ReadOptionMenu(menu);
  element_ = element;
  metrics_ = PopupMetrics::ForElementHeight(element.height);
  // Serials fit the document's 24-bit marker.
  serial_ = serial_ % 0xFFFFFF + 1;
  open_ = true;
  sent_ = false;
  shown_ = false;
  rect_ = {};
  frame_width_ = frame_height_ = 0;
  EnsureView();
  if (view_ready_) SendMenu();
}

void SelectPopup::MenuClosed(WebKitOptionMenu*, gpointer data) {
  static_cast<SelectPopup*>(data)->Hide();
}

void SelectPopup::Dismiss() {
  if (!open_) return;
  // With no item selected through WebKit, closing chooses nothing.
  webkit_option_menu_close(menu_.get());
  Hide();
}

void SelectPopup::Hide() {
  if (!open_) return;
  open_ = false;
  shown_ = false;
  rect_ = {};
  items_.clear();
  waiting_keys_.clear();
  ScheduleDelivery(true);
}

void SelectPopup::Choose(double serial, double index) {
  const int item = IndexBelow(index, items_.size());
  if (!open_ || serial != serial_ || item < 0 || !items_[item].choosable()) return;
  webkit_option_menu_activate_item(menu_.get(), guint(item));
  Dismiss();
}

void SelectPopup::EnsureView() {
  if (view_stale_) DiscardView();
  // The page's scale may have changed since the view was made; each menu draws at today's.
  scale_ = page_.scale();
  if (view_) {
    if (view_->scale() != scale_) view_->SetScale(scale_);
    return;
  }
  scripts_.reset(g_cancellable_new());
  view_ = std::make_unique<OffscreenView>(webkit_web_view_get_context(page_.web_view()), 1, 1,
                                          ViewLook{page_.background(), scale_},
                                          frames_per_second_, this, page_.web_view(),
                                          OffscreenView::Recovery::kByOwner);
  view_width_ = view_height_ = 1;
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view_->web_view());
  const std::string signal = std::string("script-message-received::") + kPopupMessageHandler;
  g_signal_connect(content, signal.c_str(), G_CALLBACK(ScriptMessage), this);
  webkit_user_content_manager_register_script_message_handler(content, kPopupMessageHandler);
  g_signal_connect(view_->web_view(), "load-changed", G_CALLBACK(PopupLoadChanged), this);
  g_signal_connect(view_->web_view(), "web-process-terminated", G_CALLBACK(RendererEnded), this);
  // A blank page stays in the related view's web process, where a page of any site of its own
  // would be moved to a process for that site.
  view_->Load("about:blank");
}

void SelectPopup::DiscardView() {
  discard_.Cancel();
  view_stale_ = false;
  if (!view_) return;
  g_cancellable_cancel(scripts_.get());
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(view_->web_view()),
                                       this);
  g_signal_handlers_disconnect_by_data(view_->web_view(), this);
  view_.reset();
  view_ready_ = false;
  sent_ = false;
}

void SelectPopup::DiscardViewSoon() {
  view_stale_ = true;
  discard_.Start(0, [this] { DiscardView(); });
}

void SelectPopup::PopupLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* popup = static_cast<SelectPopup*>(data);
  if (event != WEBKIT_LOAD_FINISHED) return;
  popup->view_ready_ = true;
  if (popup->open_ && !popup->sent_) popup->SendMenu();
}

void SelectPopup::SendMenu() {
  sent_ = true;
  const std::string json = OptionMenuJson(serial_, metrics_, items_);
  GVariantBuilder arguments;
  g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&arguments, "{sv}", "menu", g_variant_new_string(json.c_str()));
  webkit_web_view_run_async_javascript_function_in_world(
      view_->web_view(), kShowMenuScript, g_variant_builder_end(&arguments), nullptr,
      scripts_.get(), &SelectPopup::MenuLaidOut, this);
  // Keys go to the document after the menu: both travel to it in order.
  std::vector<KeyPress> keys;
  keys.swap(waiting_keys_);
  for (const KeyPress& press : keys) {
    view_->input().Key(press.key, press.code, press.pressed, press.modifiers);
  }
}

void SelectPopup::MenuLaidOut(GObject* web_view, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  WebKitJavascriptResult* answer =
      webkit_web_view_run_javascript_finish(WEBKIT_WEB_VIEW(web_view), result, &error);
  if (!answer) {
    // Cancelled: the popup, or its view, is gone; nothing of it may be touched. Otherwise the menu
    // is closed rather than left open unseen, taking the host's input.
    if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
      Log("select popup: the menu could not be laid out: %s", error->message);
      static_cast<SelectPopup*>(data)->Dismiss();
    }
    g_error_free(error);
    return;
  }
  auto* popup = static_cast<SelectPopup*>(data);
  JSCValue* value = webkit_javascript_result_get_js_value(answer);
  if (jsc_value_is_array(value)) {
    GObjectPtr<JSCValue> serial(jsc_value_object_get_property_at_index(value, 0));
    GObjectPtr<JSCValue> width(jsc_value_object_get_property_at_index(value, 1));
    if (popup->open_ && jsc_value_is_number(serial.get()) && jsc_value_is_number(width.get()) &&
        jsc_value_to_double(serial.get()) == popup->serial_) {
      popup->Place(jsc_value_to_double(width.get()));
    }
  }
  webkit_javascript_result_unref(answer);
}

void SelectPopup::Place(double measured_width) {
  // A view past the largest side shows nothing, and its popup would not either.
  const int view_width = std::min(page_.width(), OffscreenView::kMaxSide);
  const int view_height = std::min(page_.height(), OffscreenView::kMaxSide);
  const std::size_t rows = items_.size();
  rect_ = PlacePopup(element_, view_width, view_height, MeasuredWidth(measured_width, view_width),
                     metrics_.ContentHeight(rows), metrics_.ContentHeight(std::min(rows, kMinRows)),
                     metrics_.scrollbar);
  if (rect_.width <= 0 || rect_.height <= 0) return;
  if (rect_.width != view_width_ || rect_.height + kMarkerRows != view_height_) {
    view_width_ = rect_.width;
    view_height_ = rect_.height + kMarkerRows;
    view_->Resize(view_width_, view_height_);
  }
  // Its frame may have come first.
  if (AtPlaceSize(frame_width_, frame_height_)) {
    shown_ = true;
    ScheduleDelivery(false);
  }
}

// The popup's view draws at the page's scale: its frames are in device pixels, sized as the page's.
int SelectPopup::Device(int coordinate) const { return DevicePixels(coordinate, scale_); }

bool SelectPopup::AtPlaceSize(int width, int height) const {
  return width == Device(rect_.width) && height == Device(rect_.height + kMarkerRows);
}

void SelectPopup::ScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                gpointer data) {
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_array(value)) return;
  GObjectPtr<JSCValue> serial(jsc_value_object_get_property_at_index(value, 0));
  GObjectPtr<JSCValue> index(jsc_value_object_get_property_at_index(value, 1));
  if (!jsc_value_is_number(serial.get()) || !jsc_value_is_number(index.get())) return;
  static_cast<SelectPopup*>(data)->Choose(jsc_value_to_double(serial.get()),
                                          jsc_value_to_double(index.get()));
}

// A frame of the open menu may come before its layout is answered, and then be the last one;
// once the popup is placed, only frames at its size are kept.
void SelectPopup::OnFrame(const void* pixels, int width, int height) {
  const auto* bytes = static_cast<const std::uint8_t*>(pixels);
  if (!open_ || !FrameShowsMenu(bytes, width, height, serial_, scale_)) return;
  const bool placed = rect_.width > 0;
  if (placed && !AtPlaceSize(width, height)) return;
  popup_frame_.assign(bytes, bytes + std::size_t(width) * std::size_t(height) * 4);
  frame_width_ = width;
  frame_height_ = height;
  if (!placed) return;
  shown_ = true;
  ScheduleDelivery(false);
}

void SelectPopup::ScheduleDelivery(bool now) {
  // Always on a later turn: the host sees frames only from its pump, never from an input call.
  std::int64_t delay_us = 0;
  if (!now) {
    // As early as the page's own pacing allows (see FramePacer).
    const std::int64_t due = last_delivery_us_ + frame_interval_us_ - frame_interval_us_ / 4;
    delay_us = std::max<std::int64_t>(0, due - g_get_monotonic_time());
  }
  deliver_.Start(unsigned((delay_us + 999) / 1000), [this] { page_.RedeliverFrame(); });
}

const void* SelectPopup::Compose(const void* page, int width, int height) {
  last_delivery_us_ = g_get_monotonic_time();
  // This delivery carries the popup as it is now.
  deliver_.Cancel();
  if (!open_ || !shown_) return page;
  const ViewRect at = {Device(rect_.x), Device(rect_.y), frame_width_, Device(rect_.height)};
  ComposeFrame(static_cast<const std::uint8_t*>(page), width, height, popup_frame_.data(), at,
               composed_);
  return composed_.data();
}

void SelectPopup::PageLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* popup = static_cast<SelectPopup*>(data);
  if (event != WEBKIT_LOAD_STARTED && event != WEBKIT_LOAD_COMMITTED) return;
  popup->Dismiss();
  // A page of another site may have moved to another web process; the next popup follows it.
  if (event == WEBKIT_LOAD_COMMITTED) popup->DiscardViewSoon();
}

void SelectPopup::RendererEnded(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
  auto* popup = static_cast<SelectPopup*>(data);
  popup->Dismiss();
  // The popup's document went with the process.
  popup->DiscardViewSoon();
}

// The popup's view takes positions relative to the popup, subtracted in double precision: a
// position far off the view cannot wrap.
void SelectPopup::MouseMove(int x, int y, std::uint32_t modifiers) {
  if (view_) view_->input().MouseMove(double(x) - rect_.x, double(y) - rect_.y, modifiers);
}

void SelectPopup::MouseButton(int x, int y, engine::MouseButton button, bool pressed,
                              std::uint32_t modifiers) {
  if (view_) {
    view_->input().MouseButton(double(x) - rect_.x, double(y) - rect_.y, button, pressed,
                               modifiers);
  }
}

void SelectPopup::MouseWheel(int x, int y, double delta_x, double delta_y,
                             std::uint32_t modifiers) {
  if (view_) {
    view_->input().MouseWheel(double(x) - rect_.x, double(y) - rect_.y, delta_x, delta_y,
                              modifiers);
  }
}

void SelectPopup::MouseLeave() {
  if (view_) view_->input().MouseLeave();
}

void SelectPopup::Key(const std::string& key, const std::string& code, bool pressed,
                      std::uint32_t modifiers) {
  if (open_ && !sent_) {
    waiting_keys_.push_back({key, code, pressed, modifiers});
  } else if (view_) {
    view_->input().Key(key, code, pressed, modifiers);
  }
}

}  // namespace engine
