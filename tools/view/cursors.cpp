/*
 * Creates three system cursors once and switches among them by the name the page gives.
 */
#include "cursors.h"

Cursors::Cursors()
    : arrow_(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW)),
      hand_(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND)),
      ibeam_(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_IBEAM)) {}

void Cursors::Show(const std::string& name) {
  SDL_Cursor* cursor = arrow_.get();
  if (name == "pointer") cursor = hand_.get();
  if (name == "text") cursor = ibeam_.get();
  // A cursor SDL could not create is skipped, leaving the current one shown.
  if (cursor) SDL_SetCursor(cursor);
}
