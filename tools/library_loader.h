// Loads libQuorvane at run time, as a game would, and finds its five functions.
#pragma once

#include <string>

#include "quorvane.h"

struct QuorvaneApi {
  decltype(&QUORV_Initialize) Initialize = nullptr;
  decltype(&QUORV_Shutdown) Shutdown = nullptr;
  decltype(&QUORV_Update) Update = nullptr;
  decltype(&QUORV_LoadURL) LoadURL = nullptr;
  decltype(&QUORV_SetViewport) SetViewport = nullptr;
};

// Looks beside this program first (../lib), then where the dynamic linker looks.
// On failure returns false and says why in `error`.
bool LoadQuorvane(QuorvaneApi& api, std::string& error);
