// Loads libQuorvane at run time, as a game would, and finds the functions the tools call.
#pragma once

#include <cstdint>
#include <string>

#include "quorvane.h"

// Holds one function pointer for each libQuorvane export the tools call, each typed with decltype
// from its declaration in quorvane.h, so the types follow that header. All start null until
// LoadQuorvane fills them. Each member's name must equal its export's name without "QUORV_", since
// the loader builds the symbol name from the member name.
struct QuorvaneApi {
  // quorvane-snap calls this with the page address, a paint callback taking the pixel pointer, and
  // the view size, and treats a result of 0 as failure to start.
  decltype(&QUORV_Initialize) Initialize = nullptr;
  // quorvane-snap calls this once, after its pumping loop ends and before it writes the file.
  decltype(&QUORV_Shutdown) Shutdown = nullptr;
  // Called repeatedly to drive the engine; quorvane-snap calls it every 2 ms and gets paint
  // callbacks from within it.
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

  // Members from here on are looked up in this same order by LoadQuorvane, so a missing export
  // here leaves all later ones null.
  decltype(&QUORV_MainView) MainView = nullptr;
  decltype(&QUORV_CreateView) CreateView = nullptr;
  decltype(&QUORV_DestroyView) DestroyView = nullptr;
  decltype(&QUORV_ViewLoadURL) ViewLoadURL = nullptr;
  decltype(&QUORV_ViewSetViewport) ViewSetViewport = nullptr;
  decltype(&QUORV_ViewMouseMove) ViewMouseMove = nullptr;
  decltype(&QUORV_ViewMouseButton) ViewMouseButton = nullptr;
  decltype(&QUORV_ViewMouseWheel) ViewMouseWheel = nullptr;
  decltype(&QUORV_ViewMouseLeave) ViewMouseLeave = nullptr;
  decltype(&QUORV_ViewKeyEvent) ViewKeyEvent = nullptr;
  decltype(&QUORV_ViewTextInput) ViewTextInput = nullptr;
  decltype(&QUORV_ViewImeSetComposition) ViewImeSetComposition = nullptr;
  decltype(&QUORV_ViewSetFocus) ViewSetFocus = nullptr;
  decltype(&QUORV_ViewSetFrameCallback) ViewSetFrameCallback = nullptr;
  decltype(&QUORV_ViewSetBackgroundColor) ViewSetBackgroundColor = nullptr;
  decltype(&QUORV_ViewSetScale) ViewSetScale = nullptr;

  decltype(&QUORV_ViewSetEventCallback) ViewSetEventCallback = nullptr;
  decltype(&QUORV_ViewSetQueryCallback) ViewSetQueryCallback = nullptr;
  decltype(&QUORV_ViewAnswerDialog) ViewAnswerDialog = nullptr;
  decltype(&QUORV_ViewAnswerFileChooser) ViewAnswerFileChooser = nullptr;
  decltype(&QUORV_ViewGoBack) ViewGoBack = nullptr;
  decltype(&QUORV_ViewGoForward) ViewGoForward = nullptr;
  decltype(&QUORV_ViewReload) ViewReload = nullptr;
  decltype(&QUORV_ViewSetZoom) ViewSetZoom = nullptr;
};

// Looks beside this program first (../lib), then where the dynamic linker looks.
// On failure returns false and says why in `error`.
bool LoadQuorvane(QuorvaneApi& api, std::string& error);
