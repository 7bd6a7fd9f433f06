// Sandbox tests and benchmarks run in run-without-dockerenv: there /.dockerenv, which keeps
// WebKit's sandbox off, is hidden, and the mount namespace is private, so that a test may put a
// fake bwrap in place without touching the machine.
#pragma once

#include <optional>
#include <string>

// Outside the harness, runs this program again with the same arguments inside it and returns its
// exit status for the caller to return. Otherwise empty, and this process does the work itself:
// it runs in the harness already, or the harness cannot run here, in which case
// SandboxUnavailable() says why.
std::optional<int> RerunWithoutDockerenv(int argc, char** argv);

// Empty inside the harness; otherwise why the sandbox cannot be tried here.
const std::string& SandboxUnavailable();
