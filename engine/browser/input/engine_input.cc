#include "engine_input.h"

#include "engine.h"
#include "engine_context.h"

namespace engine {
namespace {

// Runs `send` on the main view's input inside the engine's context; nothing without one.
template <class Send>
void WithInput(Send send) {
  EngineView* view = Engine::RunningMainView();
  PageInput* input = view ? view->input() : nullptr;
  if (!input) return;
  ScopedEngineContext scope;
  send(*input);
}

}  // namespace

void SendMouseMove(int x, int y, std::uint32_t modifiers) {
  WithInput([&](PageInput& input) { input.MouseMove(x, y, modifiers); });
}

void SendMouseButton(int x, int y, MouseButton button, bool pressed, std::uint32_t modifiers) {
  WithInput([&](PageInput& input) { input.MouseButton(x, y, button, pressed, modifiers); });
}

void SendMouseWheel(int x, int y, double delta_x, double delta_y, std::uint32_t modifiers) {
  WithInput([&](PageInput& input) { input.MouseWheel(x, y, delta_x, delta_y, modifiers); });
}

void SendMouseLeave() {
  WithInput([](PageInput& input) { input.MouseLeave(); });
}

void SendKey(const std::string& key, const std::string& code, bool pressed,
             std::uint32_t modifiers) {
  WithInput([&](PageInput& input) { input.Key(key, code, pressed, modifiers); });
}

void SendText(const std::string& text) {
  WithInput([&](PageInput& input) { input.Text(text); });
}

void SetViewFocused(bool focused) {
  WithInput([&](PageInput& input) { input.SetFocused(focused); });
}

}  // namespace engine
