#include "web_process_view.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace {

std::string ProcFile(int pid, const std::string& name) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

std::string Link(const std::string& path) {
  char target[256] = {};
  return readlink(path.c_str(), target, sizeof target - 1) > 0 ? target : "";
}

}  // namespace

std::string StatusField(int pid, const std::string& field) {
  std::istringstream status(ProcFile(pid, "status"));
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field + ":", 0) == 0) {
      const std::size_t value = line.find_first_not_of(" \t", field.size() + 1);
      return value == std::string::npos ? "" : line.substr(value);
    }
  }
  return "";
}

std::vector<std::string> NamespacePids(int pid) {
  std::istringstream fields(StatusField(pid, "NSpid"));
  return {std::istream_iterator<std::string>(fields), {}};
}

bool HasOwnNamespace(int pid, const std::string& kind) {
  const std::string theirs = Link("/proc/" + std::to_string(pid) + "/ns/" + kind);
  return !theirs.empty() && theirs != Link("/proc/self/ns/" + kind);
}

std::vector<std::string> Environment(int pid) {
  std::vector<std::string> entries;
  std::istringstream environ(ProcFile(pid, "environ"));
  for (std::string entry; std::getline(environ, entry, '\0');) entries.push_back(entry);
  return entries;
}

double CpuSeconds(int pid) {
  const std::string stat = ProcFile(pid, "stat");
  // The command name may hold spaces; fields resume after its closing parenthesis.
  std::istringstream fields(stat.substr(stat.rfind(')') + 1));
  std::string skipped;
  for (int i = 0; i < 11; ++i) fields >> skipped;  // state ... cmajflt
  unsigned long user = 0;
  unsigned long system = 0;
  fields >> user >> system;
  return double(user + system) / double(sysconf(_SC_CLK_TCK));
}
