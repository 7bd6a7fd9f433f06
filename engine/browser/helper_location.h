// Where the renderer module lies: in "quorvane/" beside the binary that holds this code
// (libQuorvane), or in the library directory's "quorvane/" for a program in the binary directory
// that links the engine itself.
#pragma once

#include <string>

namespace engine {

// The directory holding the module; empty, reported once on standard error, when there is none.
std::string HelperDirectory();

}  // namespace engine
