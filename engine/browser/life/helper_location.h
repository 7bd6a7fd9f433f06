// Where the renderer module lies: in "quorvane/" beside the binary that holds this code
// (libQuorvane), or in the library directory's "quorvane/" for a program in the binary directory
// that links the engine itself.
#pragma once

#include <string>

namespace engine {

struct HelperModule {
  std::string directory;  // the module's directory; empty when no module can be loaded
  std::string problem;    // why none can, then
};

// Looked for once: the module found is loaded and unloaded again here, as a web process would
// load it, so that a module that cannot run is known before any page needs it.
const HelperModule& FindHelperModule();

}  // namespace engine
