#include "child_processes.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <string>

namespace engine {
namespace {

// Reads the command name and parent of a process from /proc/PID/stat.
bool ReadStat(const char* pid, std::string& name, pid_t& parent) {
  char path[300];  // room for any directory entry name
  std::snprintf(path, sizeof path, "/proc/%s/stat", pid);
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "re"), &std::fclose);
  if (!file) return false;
  char line[512];
  if (!std::fgets(line, sizeof line, file.get())) return false;
  const char* open = std::strchr(line, '(');
  const char* close = std::strrchr(line, ')');
  if (!open || !close || close < open) return false;
  name.assign(open + 1, close);
  return std::sscanf(close + 1, " %*c %d", &parent) == 1;
}

// True when the process runs bubblewrap around a WebKit web process: ending it ends the sandbox
// and all in it. WebKit's D-Bus proxy, also run by bubblewrap, serves every engine of the process
// for its whole life, so it is not one of an engine's processes.
bool SandboxesWebProcess(const char* pid) {
  char path[300];  // room for any directory entry name
  std::snprintf(path, sizeof path, "/proc/%s/cmdline", pid);
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "re"), &std::fclose);
  if (!file) return false;
  std::string argument;
  for (int c = std::fgetc(file.get()); c != EOF; c = std::fgetc(file.get())) {
    if (c != '\0') {
      argument += char(c);
      continue;
    }
    const std::string program = "/WPEWebProcess";
    if (argument.size() >= program.size() &&
        argument.compare(argument.size() - program.size(), program.size(), program) == 0) {
      return true;
    }
    argument.clear();
  }
  return false;
}

}  // namespace

std::vector<pid_t> EngineChildProcesses() {
  std::vector<pid_t> children;
  std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), &closedir);
  if (!proc) return children;
  const pid_t self = getpid();
  while (const dirent* entry = readdir(proc.get())) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    std::string name;
    pid_t parent = 0;
    if (ReadStat(entry->d_name, name, parent) && parent == self &&
        (name == "WPEWebProcess" || name == "WPENetworkProce" ||
         (name == "bwrap" && SandboxesWebProcess(entry->d_name)))) {
      children.push_back(static_cast<pid_t>(std::atoi(entry->d_name)));
    }
  }
  return children;
}

}  // namespace engine
