#include "process_tree.h"

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

namespace bench {
namespace {

struct ProcessStat {
  pid_t parent = 0;
  unsigned long cpu_ticks = 0;  // user plus system, of all the process's threads
};

bool ReadStat(const char* pid, ProcessStat& stat) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%s/stat", pid);
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "re"), &std::fclose);
  if (!file) return false;
  char line[1024];
  if (!std::fgets(line, sizeof line, file.get())) return false;
  // The command name may hold spaces and parentheses; the fields resume after the last ')'.
  const char* fields = std::strrchr(line, ')');
  unsigned long user = 0;
  unsigned long system = 0;
  if (!fields || std::sscanf(fields + 1, " %*c %d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu",
                             &stat.parent, &user, &system) != 3) {
    return false;
  }
  stat.cpu_ticks = user + system;
  return true;
}

std::map<pid_t, ProcessStat> AllProcesses() {
  std::map<pid_t, ProcessStat> processes;
  std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), &closedir);
  if (!proc) return processes;
  while (const dirent* entry = readdir(proc.get())) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    ProcessStat stat;
    if (ReadStat(entry->d_name, stat)) processes[pid_t(std::atoi(entry->d_name))] = stat;
  }
  return processes;
}

std::vector<pid_t> DescendantsIn(const std::map<pid_t, ProcessStat>& processes) {
  std::vector<pid_t> found{getpid()};
  // Parents come before their children in `found`, so one pass per generation suffices.
  for (std::size_t next = 0; next < found.size(); ++next) {
    for (const auto& [pid, stat] : processes) {
      if (stat.parent == found[next]) found.push_back(pid);
    }
  }
  found.erase(found.begin());
  return found;
}

}  // namespace

CpuTime ReadCpuTime() {
  // The host's own time comes from getrusage, in microseconds rather than clock ticks, since the
  // layer's share is small; the children's can only come from /proc while they run.
  rusage self{};
  getrusage(RUSAGE_SELF, &self);
  const double host_ms = 1e3 * double(self.ru_utime.tv_sec + self.ru_stime.tv_sec) +
                         1e-3 * double(self.ru_utime.tv_usec + self.ru_stime.tv_usec);
  const std::map<pid_t, ProcessStat> processes = AllProcesses();
  unsigned long child_ticks = 0;
  for (pid_t pid : DescendantsIn(processes)) child_ticks += processes.at(pid).cpu_ticks;
  return {host_ms, host_ms + 1000.0 * double(child_ticks) / double(sysconf(_SC_CLK_TCK))};
}

std::vector<pid_t> Descendants() { return DescendantsIn(AllProcesses()); }

}  // namespace bench
