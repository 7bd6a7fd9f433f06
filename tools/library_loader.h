// Loads libQuorvane at run time, as a game would, and finds the functions the tools call.
#pragma once

#include <string>

#include "quorvane.h"

struct QuorvaneApi {
  decltype(&QUORV_Initialize) Initialize = nullptr;
  decltype(&QUORV_Shutdown) Shutdown = nullptr;
  decltype(&QUORV_Update) Update = nullptr;
  decltype(&QUORV_LoadURL) LoadURL = nullptr;
  decltype(&QUORV_SetViewport) SetViewport = nullptr;

  decltype(&QUORV_MouseMove) MouseMove = nullptr;
  decltype(&QUORV_MouseButton) MouseButton = nullptr;
  decltype(&QUORV_MouseWheel) MouseWheel = nullptr;
  decltype(&QUORV_MouseLeave) MouseLeave = nullptr;
  decltype(&QUORV_KeyEvent) KeyEvent = nullptr;
  decltype(&QUORV_TextInput) TextInput = nullptr;
  decltype(&QUORV_SetFocus) SetFocus = nullptr;

  decltype(&QUORV_SetQueryCallback) SetQueryCallback = nullptr;
  decltype(&QUORV_QuerySuccess) QuerySuccess = nullptr;
  decltype(&QUORV_QueryFailure) QueryFailure = nullptr;
  decltype(&QUORV_SetEventCallback) SetEventCallback = nullptr;
  decltype(&QUORV_AnswerDialog) AnswerDialog = nullptr;

  decltype(&QUORV_SetFrameCallback) SetFrameCallback = nullptr;
  decltype(&QUORV_SetBackgroundColor) SetBackgroundColor = nullptr;
  decltype(&QUORV_SetScale) SetScale = nullptr;
  decltype(&QUORV_SetOption) SetOption = nullptr;

  decltype(&QUORV_SetAudioCallback) SetAudioCallback = nullptr;
};

// Looks beside this program first (../lib), then where the dynamic linker looks.
// On failure returns false and says why in `error`.
bool LoadQuorvane(QuorvaneApi& api, std::string& error);
