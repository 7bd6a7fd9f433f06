// What the kernel tells about one of the engine's web processes, read from /proc.
#pragma once

#include <string>
#include <vector>

// The value of one field of /proc/PID/status ("NSpid", "Seccomp", ...), tabs and all; empty when
// there is no such field.
std::string StatusField(int pid, const std::string& field);

// The process's ids, from the outermost pid namespace to its own.
std::vector<std::string> NamespacePids(int pid);

// True when the process has a namespace of `kind` ("pid", "net", "mnt", ...) of its own, apart
// from this process's.
bool HasOwnNamespace(int pid, const std::string& kind);

// The process's environment, one "NAME=value" an entry.
std::vector<std::string> Environment(int pid);

// User plus system CPU time the process has used, in seconds.
double CpuSeconds(int pid);
