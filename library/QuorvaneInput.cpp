// Interactive pages: the host's mouse, wheel, keys, text, compositions and focus, for the page.
#include <cmath>

#include "engine_input.h"
#include "engine_page.h"
#include "engine_thread.h"
#include "engine_views.h"
#include "quorvane.h"

namespace {

// The public modifier bits are the engine's own bits, so masking with kModifiers hands them on
// without translation.
static_assert(QUORV_MOD_SHIFT == engine::kModifierShift &&
                  QUORV_MOD_CONTROL == engine::kModifierControl &&
                  QUORV_MOD_ALT == engine::kModifierAlt && QUORV_MOD_META == engine::kModifierMeta,
              "the modifier bits are the engine's");
// Keeps the caret event number equal to the engine's, so the value can go to the host as it is.
static_assert(QUORV_EVENT_CARET == int(engine::PageEventType::kCaret),
              "the event numbers are the engine's");
// Clears every bit but the four modifiers: shift plus an unknown high bit reaches the engine as
// shift alone.
constexpr uint32_t kModifiers = QUORV_MOD_SHIFT | QUORV_MOD_CONTROL | QUORV_MOD_ALT | QUORV_MOD_META;

}  // namespace

// The calls without a view act on the main view.

void QUORV_MouseMove(int32_t x, int32_t y, uint32_t modifiers) {
  // Each main-view call checks the thread and then forwards to its view counterpart, which checks
  // again before it reaches the engine.
  if (!engine::OnEngineThread("QUORV_MouseMove")) return;
  QUORV_ViewMouseMove(engine::MainView(), x, y, modifiers);
}

void QUORV_MouseButton(int32_t x, int32_t y, int32_t button, int32_t pressed, uint32_t modifiers) {
  if (!engine::OnEngineThread("QUORV_MouseButton")) return;
  QUORV_ViewMouseButton(engine::MainView(), x, y, button, pressed, modifiers);
}

void QUORV_MouseWheel(int32_t x, int32_t y, double delta_x, double delta_y, uint32_t modifiers) {
  if (!engine::OnEngineThread("QUORV_MouseWheel")) return;
  QUORV_ViewMouseWheel(engine::MainView(), x, y, delta_x, delta_y, modifiers);
}

void QUORV_MouseLeave(void) {
  if (!engine::OnEngineThread("QUORV_MouseLeave")) return;
  QUORV_ViewMouseLeave(engine::MainView());
}

void QUORV_KeyEvent(const char* key, const char* code, int32_t pressed, uint32_t modifiers) {
  if (!engine::OnEngineThread("QUORV_KeyEvent")) return;
  QUORV_ViewKeyEvent(engine::MainView(), key, code, pressed, modifiers);
}

void QUORV_TextInput(const char* text) {
  if (!engine::OnEngineThread("QUORV_TextInput")) return;
  QUORV_ViewTextInput(engine::MainView(), text);
}

void QUORV_SetFocus(int32_t focused) {
  if (!engine::OnEngineThread("QUORV_SetFocus")) return;
  QUORV_ViewSetFocus(engine::MainView(), focused);
}

void QUORV_ViewMouseMove(int32_t view, int32_t x, int32_t y, uint32_t modifiers) {
  if (!engine::OnEngineThread("QUORV_ViewMouseMove")) return;
  engine::SendMouseMove(view, x, y, modifiers & kModifiers);
}

void QUORV_ViewMouseButton(int32_t view, int32_t x, int32_t y, int32_t button, int32_t pressed,
                           uint32_t modifiers) {
  if (!engine::OnEngineThread("QUORV_ViewMouseButton")) return;
  engine::MouseButton which;
  // Only the three named buttons are mapped; any other button number is dropped without an event.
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
  // Any nonzero pressed value counts as a press, so 2 acts like 1.
  engine::SendMouseButton(view, x, y, which, pressed != 0, modifiers & kModifiers);
}

void QUORV_ViewMouseWheel(int32_t view, int32_t x, int32_t y, double delta_x, double delta_y,
                          uint32_t modifiers) {
  if (!engine::OnEngineThread("QUORV_ViewMouseWheel")) return;
  // A NaN or infinite delta on either axis drops the whole wheel event.
  if (!std::isfinite(delta_x) || !std::isfinite(delta_y)) return;
  engine::SendMouseWheel(view, x, y, delta_x, delta_y, modifiers & kModifiers);
}

void QUORV_ViewMouseLeave(int32_t view) {
  if (!engine::OnEngineThread("QUORV_ViewMouseLeave")) return;
  engine::SendMouseLeave(view);
}

void QUORV_ViewKeyEvent(int32_t view, const char* key, const char* code, int32_t pressed,
                        uint32_t modifiers) {
  // A null key drops the event, while a null code is sent as an empty string.
  if (!engine::OnEngineThread("QUORV_ViewKeyEvent") || !key) return;
  engine::SendKey(view, key, code ? code : "", pressed != 0, modifiers & kModifiers);
}

void QUORV_ViewTextInput(int32_t view, const char* text) {
  // Null text is dropped rather than sent as empty.
  if (!engine::OnEngineThread("QUORV_ViewTextInput") || !text) return;
  engine::SendText(view, text);
}

void QUORV_ViewSetFocus(int32_t view, int32_t focused) {
  if (!engine::OnEngineThread("QUORV_ViewSetFocus")) return;
  // Any nonzero value focuses the view, and zero takes focus away.
  engine::SetViewFocused(view, focused != 0);
}

void QUORV_ViewImeSetComposition(int32_t view, const char* text, int32_t cursor) {
  // Null composition text is dropped; the cursor goes on to the engine as given.
  if (!engine::OnEngineThread("QUORV_ViewImeSetComposition") || !text) return;
  engine::SetComposition(view, text, cursor);
}
