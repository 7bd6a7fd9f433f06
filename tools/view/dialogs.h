// The page's alert, confirm and prompt as SDL message boxes.
#pragma once

#include <SDL.h>

#include <string>

// `kind` is QUORV_EVENT_DIALOG's value: 1 alert (OK), 2 confirm and 3 prompt (OK and Cancel).
// Returns whether the user accepted. A message box has no text field, so a prompt accepted with
// OK answers with empty text. Blocks until the user answers.
bool AskUser(SDL_Window* window, int kind, const std::string& message);
