/*
 * Shows the page's alert, confirm or prompt as a blocking SDL message box and reports whether OK
 * was pressed.
 */
#include "dialogs.h"

#include <cstdio>

namespace {

enum { kCancel = 0, kOk = 1 };   // button ids
enum { kAlert = 1, kPrompt = 3 };  // dialog kinds, as the library numbers them

}  // namespace

bool AskUser(SDL_Window* window, int kind, const std::string& message) {
  // An alert has only OK, which both Return and Escape choose.
  const SDL_MessageBoxButtonData ok_only[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kOk,
       "OK"}};
  // Escape picks Cancel and Return picks OK; laid out left to right, Cancel comes first.
  const SDL_MessageBoxButtonData ok_cancel[] = {
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kCancel, "Cancel"},
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kOk, "OK"}};
  const bool alert = kind == kAlert;
  const std::string text =
      kind == kPrompt ? message + "\n\n(No text can be typed here: OK answers with empty text.)"
                      : message;
  SDL_MessageBoxData box{};
  box.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  box.window = window;
  box.title = alert ? "The page says" : "The page asks";
  box.message = text.c_str();
  box.numbuttons = alert ? 1 : 2;
  box.buttons = alert ? ok_only : ok_cancel;
  // Any id but kOk that SDL reports counts as refused.
  int pressed = kCancel;
  // When the box cannot be shown, the failure goes to standard error and the dialog counts as
  // refused.
  if (SDL_ShowMessageBox(&box, &pressed) != 0) {
    std::fprintf(stderr, "quorvane-view: cannot show the page's dialog: %s\n", SDL_GetError());
    return false;
  }
  return pressed == kOk;
}
