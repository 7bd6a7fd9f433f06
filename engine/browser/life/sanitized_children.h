// A sanitized build instruments the renderer module too, but WPE's web process that loads it
// is not linked with the sanitizer runtime, which must be in a process before anything else:
// the engine has its child processes preload it.
#pragma once

namespace engine {

// In a sanitized build, before the first child process starts: puts the runtime in LD_PRELOAD,
// and options that JavaScriptCore needs in ASAN_OPTIONS, in the environment children inherit.
// Does nothing in other builds.
void PrepareChildEnvironment();

}  // namespace engine
