// The window's input, forwarded to the views tiled in it: the pointer's view gets mouse and wheel
// (a pressed button keeps them until its release), the last view clicked gets keys and text.
#pragma once

#include <SDL.h>

#include <vector>

#include "tiling.h"
#include "view_calls.h"

class TiledInput {
 public:
  // The first view starts with the keyboard, as the library's main view starts focused.
  TiledInput() = default;

  // The views and their tiles, in the same order; input is given in each view's own pixels.
  void Place(std::vector<ViewCalls> views, std::vector<Tile> tiles);
  // Mouse, wheel, keys, text and the input method's composition, the pointer leaving the window
  // and the window's focus; other events are left alone. A press in a view without the keyboard
  // moves it there: the view clicked gains the focus and the one that had it loses it.
  void Forward(const SDL_Event& event);
  // The index of the view with the keyboard.
  int keyboard() const { return keyboard_; }

 private:
  // The view at a window point (the one holding a pressed button while one is held), or -1.
  int Target(int x, int y) const;
  void MovePointer(int x, int y);
  void LeaveView();
  void Press(const SDL_MouseButtonEvent& button);
  void Wheel(const SDL_MouseWheelEvent& wheel);
  void WindowEvent(const SDL_WindowEvent& window);

  std::vector<ViewCalls> views_;
  std::vector<Tile> tiles_;
  int keyboard_ = 0;
  int hovered_ = -1;   // the view the pointer was last forwarded to
  int captured_ = -1;  // the view a held button was pressed in
  int buttons_held_ = 0;
};
