// One trial run of bubblewrap as WebKit runs it for a web process. WebKit aborts the host when
// bwrap is missing and waits forever for a web process that bwrap failed to start, so the engine
// asks first.
#pragma once

#include <string>

namespace engine {

// The bwrap that WebKit 2.38 runs: a path built into it, not looked up in PATH.
constexpr char kBubblewrapPath[] = "/usr/bin/bwrap";

// Runs bwrap with the namespaces, mounts and seccomp filter WebKit asks of it, around a program
// that exits at once, giving up after a few seconds. True when it worked; otherwise `failure`
// tells why in one line.
bool BubblewrapWorks(std::string& failure);

}  // namespace engine
