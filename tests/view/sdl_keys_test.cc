/*
 * Tests DomKey and DomCode. DomKey turns an SDL keycode and modifier state into a DOM key string.
 * Named keys ignore modifiers, letters follow Shift and Caps Lock, and other layouts' code points
 * come out as UTF-8. Keys with no name come out as "Unidentified". DomCode turns a scancode into a
 * DOM code name, or a null pointer when it has none.
 */
#include "sdl_keys.h"

#include <gtest/gtest.h>

TEST(SdlKeys, NamedKeysHaveTheirDomNames) {
  EXPECT_EQ(DomKey(SDLK_RETURN, KMOD_NONE), "Enter");
  EXPECT_EQ(DomKey(SDLK_KP_ENTER, KMOD_NONE), "Enter");
  // Shift does not change a named key's name.
  EXPECT_EQ(DomKey(SDLK_TAB, KMOD_SHIFT), "Tab");
  EXPECT_EQ(DomKey(SDLK_BACKSPACE, KMOD_NONE), "Backspace");
  EXPECT_EQ(DomKey(SDLK_ESCAPE, KMOD_NONE), "Escape");
  EXPECT_EQ(DomKey(SDLK_LEFT, KMOD_NONE), "ArrowLeft");
  EXPECT_EQ(DomKey(SDLK_DOWN, KMOD_NONE), "ArrowDown");
  EXPECT_EQ(DomKey(SDLK_PAGEUP, KMOD_NONE), "PageUp");
  EXPECT_EQ(DomKey(SDLK_DELETE, KMOD_NONE), "Delete");
  EXPECT_EQ(DomKey(SDLK_F1, KMOD_NONE), "F1");
  EXPECT_EQ(DomKey(SDLK_F12, KMOD_NONE), "F12");
  // Left and right modifier keys share one key name; the side only shows in DomCode.
  EXPECT_EQ(DomKey(SDLK_RSHIFT, KMOD_RSHIFT), "Shift");
  EXPECT_EQ(DomKey(SDLK_LCTRL, KMOD_NONE), "Control");
  EXPECT_EQ(DomKey(SDLK_RALT, KMOD_NONE), "Alt");
  EXPECT_EQ(DomKey(SDLK_LGUI, KMOD_NONE), "Meta");
}

TEST(SdlKeys, PrintableKeysAreTheirCharacter) {
  EXPECT_EQ(DomKey(SDLK_a, KMOD_NONE), "a");
  EXPECT_EQ(DomKey(SDLK_a, KMOD_LSHIFT), "A");
  // Caps Lock alone uppercases a letter, like Shift.
  EXPECT_EQ(DomKey(SDLK_z, KMOD_CAPS), "Z");
  // Caps Lock and Shift together cancel out, giving lowercase.
  EXPECT_EQ(DomKey(SDLK_z, KMOD_CAPS | KMOD_SHIFT), "z");
  // Control leaves the character as typed.
  EXPECT_EQ(DomKey(SDLK_a, KMOD_CTRL), "a");
  EXPECT_EQ(DomKey(SDLK_1, KMOD_NONE), "1");
  EXPECT_EQ(DomKey(SDLK_SPACE, KMOD_NONE), " ");
  // Keypad keys give the character they print, not a navigation name.
  EXPECT_EQ(DomKey(SDLK_KP_7, KMOD_NONE), "7");
  EXPECT_EQ(DomKey(SDLK_KP_PLUS, KMOD_NONE), "+");
  // Keys of other layouts carry their character as the keycode.
  EXPECT_EQ(DomKey(SDL_Keycode(0xE9), KMOD_NONE), "\xC3\xA9");    // é
  EXPECT_EQ(DomKey(SDL_Keycode(0x20AC), KMOD_NONE), "\xE2\x82\xAC");  // €
}

TEST(SdlKeys, KeysWithoutNameAreUnidentified) {
  EXPECT_EQ(DomKey(SDLK_UNKNOWN, KMOD_NONE), "Unidentified");
  EXPECT_EQ(DomKey(SDLK_BRIGHTNESSUP, KMOD_NONE), "Unidentified");
  // 0xD800 is a lone UTF-16 surrogate code point, which UTF-8 cannot encode, so it gets no
  // character.
  EXPECT_EQ(DomKey(SDL_Keycode(0xD800), KMOD_NONE), "Unidentified");
}

TEST(SdlKeys, ScancodesAreDomCodes) {
  EXPECT_STREQ(DomCode(SDL_SCANCODE_A), "KeyA");
  EXPECT_STREQ(DomCode(SDL_SCANCODE_Z), "KeyZ");
  EXPECT_STREQ(DomCode(SDL_SCANCODE_1), "Digit1");
  EXPECT_STREQ(DomCode(SDL_SCANCODE_0), "Digit0");
  EXPECT_STREQ(DomCode(SDL_SCANCODE_RETURN), "Enter");
  EXPECT_STREQ(DomCode(SDL_SCANCODE_SPACE), "Space");
  EXPECT_STREQ(DomCode(SDL_SCANCODE_LEFT), "ArrowLeft");
  // DomCode keeps the side of modifier keys, unlike DomKey.
  EXPECT_STREQ(DomCode(SDL_SCANCODE_LSHIFT), "ShiftLeft");
  EXPECT_STREQ(DomCode(SDL_SCANCODE_RCTRL), "ControlRight");
  EXPECT_STREQ(DomCode(SDL_SCANCODE_F12), "F12");
  EXPECT_STREQ(DomCode(SDL_SCANCODE_KP_0), "Numpad0");
  EXPECT_STREQ(DomCode(SDL_SCANCODE_KP_9), "Numpad9");
  EXPECT_STREQ(DomCode(SDL_SCANCODE_APOSTROPHE), "Quote");
  EXPECT_STREQ(DomCode(SDL_SCANCODE_NONUSBACKSLASH), "IntlBackslash");
  // An unknown scancode gives a null pointer rather than a string, so callers must check before
  // using it.
  EXPECT_EQ(DomCode(SDL_SCANCODE_UNKNOWN), nullptr);
}
