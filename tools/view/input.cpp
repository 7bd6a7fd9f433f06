#include "input.h"

#include "sdl_keys.h"

namespace {

// Pixels per wheel step, as WebKit scrolls for one line.
constexpr double kWheelStep = 40.0;

std::uint32_t Modifiers(Uint16 mod) {
  return (mod & KMOD_SHIFT ? QUORV_MOD_SHIFT : 0) | (mod & KMOD_CTRL ? QUORV_MOD_CONTROL : 0) |
         (mod & KMOD_ALT ? QUORV_MOD_ALT : 0) | (mod & KMOD_GUI ? QUORV_MOD_META : 0);
}

std::uint32_t HeldModifiers() { return Modifiers(Uint16(SDL_GetModState())); }

void ForwardWheel(const QuorvaneApi& api, const SDL_MouseWheelEvent& wheel) {
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  const double sign = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0 : 1.0;
  // SDL's y is positive away from the user, which scrolls towards the top of the page.
  api.MouseWheel(x, y, sign * wheel.preciseX * kWheelStep, -sign * wheel.preciseY * kWheelStep,
                 HeldModifiers());
}

void ForwardWindowEvent(const QuorvaneApi& api, const SDL_WindowEvent& window) {
  switch (window.event) {
    case SDL_WINDOWEVENT_LEAVE:
      api.MouseLeave();
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      api.SetFocus(1);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      api.SetFocus(0);
      break;
    default:
      break;
  }
}

}  // namespace

void ForwardInput(const QuorvaneApi& api, const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
      api.MouseMove(event.motion.x, event.motion.y, HeldModifiers());
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL numbers buttons as the library does: 1 left, 2 middle, 3 right.
      api.MouseButton(event.button.x, event.button.y, event.button.button,
                      event.type == SDL_MOUSEBUTTONDOWN, HeldModifiers());
      break;
    case SDL_MOUSEWHEEL:
      ForwardWheel(api, event.wheel);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const SDL_Keysym& key = event.key.keysym;
      api.KeyEvent(DomKey(key.sym, key.mod).c_str(), DomCode(key.scancode),
                   event.type == SDL_KEYDOWN, Modifiers(key.mod));
      break;
    }
    case SDL_TEXTINPUT:
      api.TextInput(event.text.text);
      break;
    case SDL_WINDOWEVENT:
      ForwardWindowEvent(api, event.window);
      break;
    default:
      break;
  }
}
