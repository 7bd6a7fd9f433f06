/*
 * Sends each host event to the view or to the open select popup. A press picks its target from
 * whether the popup is open; a release looks up that target in `buttons_` (per button) or `keys_`
 * (per code, or per key when the code is empty), so it follows its press even if the popup opened
 * or closed in between. A press that dismisses the popup records `kNobody`, so neither the press
 * nor its release reaches either side.
 */
#include "page_input.h"

namespace engine {

void PageInput::MouseMove(int x, int y, std::uint32_t modifiers) {
  if (popup_.open()) {
    popup_.MouseMove(x, y, modifiers);
  } else {
    page_.MouseMove(x, y, modifiers);
  }
}

void PageInput::MouseButton(int x, int y, engine::MouseButton button, bool pressed,
                            std::uint32_t modifiers) {
  // Indexed by the button's enum value. Until a first press, each button's entry says `kPage`, so
  // a stray release goes to the page.
  Target& target = buttons_[int(button)];
  if (pressed) {
    target = PressTarget();
    if (target == Target::kPopup && !popup_.rect().Contains(x, y)) {
      popup_.Dismiss();
      target = Target::kNobody;
    }
  }
  if (target == Target::kPopup) popup_.MouseButton(x, y, button, pressed, modifiers);
  if (target == Target::kPage) {
    if (pressed && button == engine::MouseButton::kRight) menus_.RightPressed(x, y);
    page_.MouseButton(x, y, button, pressed, modifiers);
  }
}

void PageInput::MouseWheel(int x, int y, double delta_x, double delta_y, std::uint32_t modifiers) {
  if (!popup_.open()) {
    page_.MouseWheel(x, y, delta_x, delta_y, modifiers);
  } else if (popup_.rect().Contains(x, y)) {
    popup_.MouseWheel(x, y, delta_x, delta_y, modifiers);
  }
}

void PageInput::MouseLeave() {
  if (popup_.open()) {
    popup_.MouseLeave();
  } else {
    page_.MouseLeave();
  }
}

void PageInput::Key(const std::string& key, const std::string& code, bool pressed,
                    std::uint32_t modifiers) {
  const std::string& name = code.empty() ? key : code;
  Target target = PressTarget();
  if (pressed) {
    if (target == Target::kPopup && key == "Escape") {
      popup_.Dismiss();
      target = Target::kNobody;
    }
    keys_[name] = target;
  } else if (auto pressed_into = keys_.find(name); pressed_into != keys_.end()) {
    target = pressed_into->second;
    keys_.erase(pressed_into);
  }
  if (target == Target::kPopup) popup_.Key(key, code, pressed, modifiers);
  if (target == Target::kPage) page_.Key(key, code, pressed, modifiers);
}

// A menu takes no text.
void PageInput::Text(const std::string& text) {
  if (!popup_.open()) page_.Text(text);
}

void PageInput::Compose(const std::string& text, int cursor) {
  if (!popup_.open()) page_.Compose(text, cursor);
}

void PageInput::SetFocused(bool focused) {
  if (!focused) popup_.Dismiss();
  page_.SetFocused(focused);
}

}  // namespace engine
