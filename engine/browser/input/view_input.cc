#include "view_input.h"

#include <algorithm>
#include <cmath>

#include "key_names.h"
#include "text_input_context.h"

namespace engine {
namespace {

// WPE numbers buttons 1 left, 2 right, 3 middle.
std::uint32_t WpeButton(engine::MouseButton button) {
  switch (button) {
    case engine::MouseButton::kLeft:
      return 1;
    case engine::MouseButton::kRight:
      return 2;
    case engine::MouseButton::kMiddle:
      return 3;
  }
  return 1;
}

// Held button N shows as pointer modifier bit N, from wpe_input_pointer_modifier_button1 up.
std::uint32_t HeldBit(std::uint32_t wpe_button) {
  return std::uint32_t(wpe_input_pointer_modifier_button1) << (wpe_button - 1);
}

// A point left of and above any view, at any scale.
constexpr int kOutside = -100000;

// How far from the origin a pointer position given to WPE may lie, in device pixels: far outside
// the largest view (OffscreenView::kMaxSide at the largest scale is 32768), and far within what
// WebKit takes without wrapping (its layout units end at 2^25 view pixels; a press at 2^31 - 1
// reached the page at -2^25).
constexpr double kFarthest = 1 << 20;

// Event times are milliseconds; WebKit only compares them.
std::uint32_t EventTime() { return std::uint32_t(g_get_monotonic_time() / 1000); }

// Valid UTF-8 without NUL: anything else from a host is ignored.
bool IsText(const std::string& text) {
  return g_utf8_validate(text.data(), gssize(text.size()), nullptr);
}

}  // namespace

std::uint32_t WpeModifiers(std::uint32_t modifiers) {
  std::uint32_t wpe = 0;
  if (modifiers & kModifierShift) wpe |= wpe_input_keyboard_modifier_shift;
  if (modifiers & kModifierControl) wpe |= wpe_input_keyboard_modifier_control;
  if (modifiers & kModifierAlt) wpe |= wpe_input_keyboard_modifier_alt;
  if (modifiers & kModifierMeta) wpe |= wpe_input_keyboard_modifier_meta;
  return wpe;
}

ViewInput::ViewInput(WebKitWebView* web_view, wpe_view_backend* backend)
    : backend_(backend), text_input_(NewTextInputContext()) {
  webkit_web_view_set_input_method_context(web_view, text_input_.get());
  ListenToCaret(text_input_.get(), [this](const CaretArea& area) { CaretMoved(area); });
}

ViewInput::~ViewInput() { ListenToCaret(text_input_.get(), nullptr); }

// Scaled in double precision and held within reach: a position off the view stays off it, on its
// own side.
int ViewInput::Device(double coordinate) const {
  return int(std::lround(std::clamp(coordinate * scale_, -kFarthest, kFarthest)));
}

std::uint32_t ViewInput::PointerModifiers(std::uint32_t modifiers) const {
  return WpeModifiers(modifiers) | buttons_held_;
}

void ViewInput::MouseMove(double x, double y, std::uint32_t modifiers) {
  wpe_input_pointer_event event = {wpe_input_pointer_event_type_motion, EventTime(), Device(x),
                                   Device(y), 0, 0, PointerModifiers(modifiers)};
  wpe_view_backend_dispatch_pointer_event(backend_, &event);
}

void ViewInput::MouseButton(double x, double y, engine::MouseButton button, bool pressed,
                            std::uint32_t modifiers) {
  const std::uint32_t wpe_button = WpeButton(button);
  if (pressed) {
    buttons_held_ |= HeldBit(wpe_button);
  } else {
    buttons_held_ &= ~HeldBit(wpe_button);
  }
  wpe_input_pointer_event event = {wpe_input_pointer_event_type_button, EventTime(), Device(x),
                                   Device(y), wpe_button, pressed ? 1u : 0u,
                                   PointerModifiers(modifiers)};
  wpe_view_backend_dispatch_pointer_event(backend_, &event);
}

// The smooth two-axis form carries the distance exactly; WPE's sign is the opposite of the page's.
void ViewInput::MouseWheel(double x, double y, double delta_x, double delta_y,
                           std::uint32_t modifiers) {
  wpe_input_axis_2d_event event = {};
  event.base.type = static_cast<wpe_input_axis_event_type>(
      wpe_input_axis_event_type_motion_smooth | wpe_input_axis_event_type_mask_2d);
  event.base.time = EventTime();
  event.base.x = Device(x);
  event.base.y = Device(y);
  event.base.modifiers = PointerModifiers(modifiers);
  event.x_axis = -delta_x;
  event.y_axis = -delta_y;
  wpe_view_backend_dispatch_axis_event(backend_, &event.base);
}

// WPE has no leave event: a move to a point outside the view gives the page its mouseout and
// mouseleave and clears :hover.
void ViewInput::MouseLeave() { MouseMove(kOutside, kOutside, 0); }

void ViewInput::Key(const std::string& key, const std::string& code, bool pressed,
                    std::uint32_t modifiers) {
  if (!IsText(key) || !IsText(code) || key.empty()) return;
  wpe_input_keyboard_event event = {EventTime(), KeysymForKey(key), HardwareKeyCodeForCode(code),
                                    pressed, WpeModifiers(modifiers)};
  wpe_view_backend_dispatch_keyboard_event(backend_, &event);
}

void ViewInput::Text(const std::string& text) {
  if (!IsText(text) || text.empty()) return;
  CommitText(text_input_.get(), text);
}

void ViewInput::Compose(const std::string& text, int cursor) {
  if (!IsText(text)) return;
  SetComposition(text_input_.get(), text, cursor);
}

// WebKit reports the caret in view pixels at any device scale, the page's zoom applied: as the
// host's pointer coordinates are given. A selection of some text has no caret: WebKit reports an
// empty rectangle for it.
void ViewInput::CaretMoved(const CaretArea& caret) {
  if (caret.height <= 0 || caret == caret_told_) return;
  caret_told_ = caret;
  if (caret_moved_) caret_moved_(caret);
}

void ViewInput::SetFocused(bool focused) {
  if (focused) {
    wpe_view_backend_add_activity_state(backend_, wpe_view_activity_state_focused);
  } else {
    wpe_view_backend_remove_activity_state(backend_, wpe_view_activity_state_focused);
  }
}

}  // namespace engine
