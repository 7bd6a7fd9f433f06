// The text on the engine's clipboard. WPE keeps it in this process (libwpe's pasteboard, which
// WebKit's copy and cut write to as UTF-8), and nowhere else.
#pragma once

#include <string>

namespace engine {

// The plain text last copied or cut in any view, as valid UTF-8; empty when there is none.
std::string ClipboardText();

}  // namespace engine
