// Interactive pages: the host's mouse, wheel, keys, text and focus, forwarded to the page.
#include <cmath>

#include "engine_input.h"
#include "engine_thread.h"
#include "quorvane.h"

namespace {

static_assert(QUORV_MOD_SHIFT == engine::kModifierShift &&
                  QUORV_MOD_CONTROL == engine::kModifierControl &&
                  QUORV_MOD_ALT == engine::kModifierAlt && QUORV_MOD_META == engine::kModifierMeta,
              "the modifier bits are the engine's");
constexpr uint32_t kModifiers = QUORV_MOD_SHIFT | QUORV_MOD_CONTROL | QUORV_MOD_ALT | QUORV_MOD_META;

}  // namespace

void QUORV_MouseMove(int32_t x, int32_t y, uint32_t modifiers) {
  if (!engine::OnEngineThread("QUORV_MouseMove")) return;
  engine::SendMouseMove(x, y, modifiers & kModifiers);
}

void QUORV_MouseButton(int32_t x, int32_t y, int32_t button, int32_t pressed, uint32_t modifiers) {
  if (!engine::OnEngineThread("QUORV_MouseButton")) return;
  engine::MouseButton which;
  switch (button) {
    case QUORV_BUTTON_LEFT:
      which = engine::MouseButton::kLeft;
      break;
    case QUORV_BUTTON_MIDDLE:
      which = engine::MouseButton::kMiddle;
      break;
    case QUORV_BUTTON_RIGHT:
      which = engine::MouseButton::kRight;
      break;
    default:
      return;
  }
  engine::SendMouseButton(x, y, which, pressed != 0, modifiers & kModifiers);
}

void QUORV_MouseWheel(int32_t x, int32_t y, double delta_x, double delta_y, uint32_t modifiers) {
  if (!engine::OnEngineThread("QUORV_MouseWheel")) return;
  if (!std::isfinite(delta_x) || !std::isfinite(delta_y)) return;
  engine::SendMouseWheel(x, y, delta_x, delta_y, modifiers & kModifiers);
}

void QUORV_MouseLeave(void) {
  if (!engine::OnEngineThread("QUORV_MouseLeave")) return;
  engine::SendMouseLeave();
}

void QUORV_KeyEvent(const char* key, const char* code, int32_t pressed, uint32_t modifiers) {
  if (!engine::OnEngineThread("QUORV_KeyEvent") || !key) return;
  engine::SendKey(key, code ? code : "", pressed != 0, modifiers & kModifiers);
}

void QUORV_TextInput(const char* text) {
  if (!engine::OnEngineThread("QUORV_TextInput") || !text) return;
  engine::SendText(text);
}

void QUORV_SetFocus(int32_t focused) {
  if (!engine::OnEngineThread("QUORV_SetFocus")) return;
  engine::SetViewFocused(focused != 0);
}
