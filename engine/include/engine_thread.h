// The one thread that drives the engine: the first that started it. WebKit binds its main run
// loop to that thread for the life of the process, so a call from any other thread is refused
// with one line on standard error rather than left to abort or hang inside the engine.
#pragma once

namespace engine {

// True on the engine's thread; claims the calling thread when none has claimed it yet. Else
// false, with a line on standard error naming `call`.
bool ClaimEngineThread(const char* call);

// True on the engine's thread. False before any thread claimed it (nothing is running then),
// and false with a line on standard error naming `call` on any other thread.
bool OnEngineThread(const char* call);

}  // namespace engine
