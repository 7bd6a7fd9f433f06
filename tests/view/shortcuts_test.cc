/*
 * Tests ShortcutFor and ZoomStep. ShortcutFor maps a key-down event to a viewer shortcut only when
 * the key comes with its own modifier (either side) and no other except Shift. ZoomStep moves a
 * zoom factor one step up or down, stepping back onto 1.0 and never leaving 0.25 to 5.
 */
#include "shortcuts.h"

#include <gtest/gtest.h>

namespace {

// Builds a zeroed keyboard event with only type, key and modifiers set; the type defaults to
// key-down.
SDL_KeyboardEvent Key(SDL_Keycode sym, Uint16 mod, Uint32 type = SDL_KEYDOWN) {
  SDL_KeyboardEvent key{};
  key.type = type;
  key.keysym.sym = sym;
  key.keysym.mod = mod;
  return key;
}

}  // namespace

TEST(Shortcuts, EachKeyWithItsModifierOnly) {
  // Shift beside Ctrl is still accepted (Ctrl+Shift+Q quits, Ctrl+Shift+Plus zooms in), while Alt,
  // GUI or the wrong modifier leave the key to the page.
  const struct {
    SDL_Keycode sym;
    Uint16 mod;
    Shortcut expected;
  } cases[] = {
      {SDLK_r, KMOD_LCTRL, Shortcut::kReload},
      {SDLK_l, KMOD_RCTRL, Shortcut::kTypeAddress},
      {SDLK_q, KMOD_LCTRL | KMOD_SHIFT, Shortcut::kQuit},
      {SDLK_LEFT, KMOD_LALT, Shortcut::kBack},
      {SDLK_RIGHT, KMOD_RALT, Shortcut::kForward},
      {SDLK_EQUALS, KMOD_LCTRL, Shortcut::kZoomIn},
      {SDLK_PLUS, KMOD_LCTRL | KMOD_SHIFT, Shortcut::kZoomIn},
      {SDLK_KP_PLUS, KMOD_LCTRL, Shortcut::kZoomIn},
      {SDLK_MINUS, KMOD_LCTRL, Shortcut::kZoomOut},
      {SDLK_KP_MINUS, KMOD_LCTRL, Shortcut::kZoomOut},
      {SDLK_0, KMOD_LCTRL, Shortcut::kZoomReset},
      // The page's own: without the modifier, with another one too, or with the other one.
      {SDLK_r, KMOD_NONE, Shortcut::kNone},
      {SDLK_LEFT, KMOD_NONE, Shortcut::kNone},
      {SDLK_LEFT, KMOD_LCTRL, Shortcut::kNone},
      {SDLK_LEFT, KMOD_LALT | KMOD_LCTRL, Shortcut::kNone},
      {SDLK_r, KMOD_LCTRL | KMOD_LALT, Shortcut::kNone},
      {SDLK_r, KMOD_LCTRL | KMOD_LGUI, Shortcut::kNone},
      {SDLK_r, KMOD_LALT, Shortcut::kNone},
      {SDLK_a, KMOD_LCTRL, Shortcut::kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << SDL_GetKeyName(c.sym) << " mod " << c.mod);
    EXPECT_EQ(ShortcutFor(Key(c.sym, c.mod)), c.expected);
  }
  // A key-up never triggers, so a shortcut acts once per press.
  EXPECT_EQ(ShortcutFor(Key(SDLK_r, KMOD_LCTRL, SDL_KEYUP)), Shortcut::kNone);
}

TEST(Shortcuts, ZoomStepsComeBackToOneAndStayInRange) {
  // 1.0 steps up to 1.1 and back down to exactly 1.0, then below 1 to 0.9.
  EXPECT_DOUBLE_EQ(ZoomStep(1.0, true), 1.1);
  EXPECT_DOUBLE_EQ(ZoomStep(1.1, false), 1.0);
  EXPECT_DOUBLE_EQ(ZoomStep(1.0, false), 0.9);
  // At the ends, 5.0 up and 0.25 down, the zoom stays where it is.
  EXPECT_DOUBLE_EQ(ZoomStep(5.0, true), 5.0);
  EXPECT_DOUBLE_EQ(ZoomStep(0.25, false), 0.25);
  EXPECT_DOUBLE_EQ(ZoomStep(1.05, true), 1.1);  // between two steps: the next one either way
  EXPECT_DOUBLE_EQ(ZoomStep(1.05, false), 1.0);
  double zoom = 1.0;
  // Thirty steps are enough to reach each end from 1.0, and the steps after that leave the zoom
  // clamped there.
  for (int i = 0; i < 30; ++i) zoom = ZoomStep(zoom, true);
  EXPECT_DOUBLE_EQ(zoom, 5.0);
  for (int i = 0; i < 30; ++i) zoom = ZoomStep(zoom, false);
  EXPECT_DOUBLE_EQ(zoom, 0.25);
}
