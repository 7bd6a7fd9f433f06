/*
 * Finds the renderer module's directory once per process. It resolves the real path of the binary
 * that holds this code and tries two directories relative to it. The first one holding a readable
 * module is cached, or an empty string when neither does.
 */
#include "helper_location.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

#include "log.h"

namespace engine {
namespace {

std::string DirectoryOfThisBinary() {
  Dl_info info = {};
  // dladdr on a function of this file names the shared object or program it was loaded from.
  if (!dladdr(reinterpret_cast<void*>(&HelperDirectory), &info) || !info.dli_fname) return {};
  // The web process starts elsewhere, so a path relative to this one's directory would not do.
  char* resolved = realpath(info.dli_fname, nullptr);
  if (!resolved) return {};
  const std::string path = resolved;
  std::free(resolved);
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string Find() {
  const std::string here = DirectoryOfThisBinary();
  const std::string candidates[] = {
      here + "/" QUORVANE_HELPER_SUBDIR,
      here + "/" QUORVANE_BIN_TO_LIB "/" QUORVANE_HELPER_SUBDIR,
  };
  for (const std::string& directory : candidates) {
    // Only read access to the module file is checked, not whether it loads.
    if (access((directory + "/" QUORVANE_HELPER_MODULE).c_str(), R_OK) == 0) return directory;
  }
  Log("renderer module %s not found in %s; pages show without it", QUORVANE_HELPER_MODULE,
      candidates[0].c_str());
  return {};
}

}  // namespace

std::string HelperDirectory() {
  // A function-local static, so Find and its log line run on the first call only.
  static const std::string directory = Find();
  return directory;
}

}  // namespace engine
