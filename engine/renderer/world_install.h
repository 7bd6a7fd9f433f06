// How the engine's own script worlds put their listeners into a frame: a script that evaluates
// to a function, called with the native functions it reports through.
#pragma once

#include <wpe/webkit-web-extension.h>

#include <initializer_list>

namespace engine {
namespace renderer {

// Calls the function `source` evaluates to in `context` with `arguments`; a script that throws
// is logged as "<what> not watched: <message>".
void InstallInWorld(JSCContext* context, const char* source, const char* what,
                    std::initializer_list<JSCValue*> arguments);

}  // namespace renderer
}  // namespace engine
