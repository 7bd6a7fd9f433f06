/*
 * Routes SDL input events to the tiled views in each view's own pixels. Pointer events pick their
 * view through Target, which prefers the view holding a pressed button over the tile under the
 * pointer; keys, text and composition go to keyboard_. Forward ignores everything until Place has
 * given at least one view.
 */
#include "input.h"

#include <utility>

#include "sdl_keys.h"

namespace {

// Pixels per wheel step, as WebKit scrolls for one line.
constexpr double kWheelStep = 40.0;

// Maps SDL's left-or-right modifier pairs to the library's flags; KMOD_SHIFT covers either Shift
// key.
std::uint32_t Modifiers(Uint16 mod) {
  return (mod & KMOD_SHIFT ? QUORV_MOD_SHIFT : 0) | (mod & KMOD_CTRL ? QUORV_MOD_CONTROL : 0) |
         (mod & KMOD_ALT ? QUORV_MOD_ALT : 0) | (mod & KMOD_GUI ? QUORV_MOD_META : 0);
}

// Mouse events carry no modifiers here, so they take the keyboard state at the time they are
// handled.
std::uint32_t HeldModifiers() { return Modifiers(Uint16(SDL_GetModState())); }

}  // namespace

void TiledInput::Place(std::vector<ViewCalls> views, std::vector<Tile> tiles) {
  views_ = std::move(views);
  tiles_ = std::move(tiles);
}

int TiledInput::Target(int x, int y) const {
  // While a button is held, every pointer event goes to the captured view, even outside its tile,
  // so a drag keeps its target.
  return captured_ >= 0 ? captured_ : TileAt(tiles_, x, y);
}

void TiledInput::MovePointer(int x, int y) {
  const int target = Target(x, y);
  // Moving into another tile or off all tiles sends the old view a leave before the new one gets
  // the move.
  if (target != hovered_) LeaveView();
  if (target < 0) return;
  hovered_ = target;
  const Tile& tile = tiles_[std::size_t(target)];
  views_[std::size_t(target)].MouseMove(x - tile.x, y - tile.y, HeldModifiers());
}

void TiledInput::LeaveView() {
  if (hovered_ >= 0) views_[std::size_t(hovered_)].MouseLeave();
  hovered_ = -1;
}

void TiledInput::Press(const SDL_MouseButtonEvent& button) {
  const bool pressed = button.type == SDL_MOUSEBUTTONDOWN;
  const int target = Target(button.x, button.y);
  if (target < 0) return;
  if (pressed && target != keyboard_) {
    views_[std::size_t(keyboard_)].SetFocus(false);
    keyboard_ = target;
    views_[std::size_t(keyboard_)].SetFocus(true);
  }
  if (pressed) {
    // Buttons are counted so capture ends only with the last release: press left, press right,
    // release left keeps capture.
    ++buttons_held_;
    captured_ = target;
  } else if (buttons_held_ > 0 && --buttons_held_ == 0) {
    captured_ = -1;
  }
  const Tile& tile = tiles_[std::size_t(target)];
  // SDL numbers buttons as the library does: 1 left, 2 middle, 3 right.
  views_[std::size_t(target)].MouseButton(button.x - tile.x, button.y - tile.y, button.button,
                                          pressed, HeldModifiers());
}

void TiledInput::Wheel(const SDL_MouseWheelEvent& wheel) {
  int x = 0, y = 0;
  // Wheel events are routed by the pointer's current position, read from SDL.
  SDL_GetMouseState(&x, &y);
  const int target = Target(x, y);
  if (target < 0) return;
  const Tile& tile = tiles_[std::size_t(target)];
  // Flipped wheels report reversed deltas, so the sign restores the physical direction; one step
  // of 1.0 scrolls 40 pixels.
  const double sign = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0 : 1.0;
  // SDL's y is positive away from the user, which scrolls towards the top of the page.
  views_[std::size_t(target)].MouseWheel(x - tile.x, y - tile.y,
                                         sign * wheel.preciseX * kWheelStep,
                                         -sign * wheel.preciseY * kWheelStep, HeldModifiers());
}

void TiledInput::WindowEvent(const SDL_WindowEvent& window) {
  switch (window.event) {
    case SDL_WINDOWEVENT_LEAVE:
      LeaveView();
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      // Regaining window focus refocuses only the view that had the keyboard.
      views_[std::size_t(keyboard_)].SetFocus(true);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      views_[std::size_t(keyboard_)].SetFocus(false);
      break;
    default:
      break;
  }
}

void TiledInput::Forward(const SDL_Event& event) {
  if (views_.empty()) return;
  switch (event.type) {
    case SDL_MOUSEMOTION:
      MovePointer(event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      Press(event.button);
      break;
    case SDL_MOUSEWHEEL:
      Wheel(event.wheel);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Keys go to the view with the keyboard wherever the pointer is, as DOM key and code
      // strings.
      const SDL_Keysym& key = event.key.keysym;
      views_[std::size_t(keyboard_)].KeyEvent(DomKey(key.sym, key.mod).c_str(),
                                              DomCode(key.scancode), event.type == SDL_KEYDOWN,
                                              Modifiers(key.mod));
      break;
    }
    case SDL_TEXTINPUT:
      views_[std::size_t(keyboard_)].TextInput(event.text.text);
      break;
    case SDL_TEXTEDITING:
      views_[std::size_t(keyboard_)].ImeSetComposition(event.edit.text, event.edit.start);
      break;
    case SDL_TEXTEDITING_EXT:
      views_[std::size_t(keyboard_)].ImeSetComposition(event.editExt.text, event.editExt.start);
      break;
    case SDL_WINDOWEVENT:
      WindowEvent(event.window);
      break;
    default:
      break;
  }
}
