// The whole life of a helper process: choose the application object and run it.
#pragma once

namespace client {

// Returns the engine's result for the process, unchanged.
int RunMain(int argc, char* argv[]);

}  // namespace client
