/*
 * Finds the directory holding the renderer module, looked for beside the binary that contains this
 * code. The module found is loaded once to check that it exports WebKit's initialization entry.
 * Find checks the candidate directories in order, and FindHelperModule keeps its one result for
 * the whole process.
 */
#include "helper_location.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

namespace engine {
namespace {

// The entry WebKit calls in a module that takes initialization data.
constexpr char kModuleEntry[] = "webkit_web_extension_initialize_with_user_data";

std::string DirectoryOfThisBinary() {
  Dl_info info = {};
  // dladdr on a function of this file names the binary that holds this code, which may be a
  // library rather than the running program.
  if (!dladdr(reinterpret_cast<void*>(&FindHelperModule), &info) || !info.dli_fname) return {};
  // The web process starts elsewhere, so a path relative to this one's directory would not do.
  char* resolved = realpath(info.dli_fname, nullptr);
  if (!resolved) return {};
  const std::string path = resolved;
  std::free(resolved);
  const std::size_t slash = path.rfind('/');
  // For "/opt/app/lib/libQ.so" this gives "/opt/app/lib"; a path with no slash falls back to ".".
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

HelperModule Try(const std::string& directory) {
  const std::string path = directory + "/" QUORVANE_HELPER_MODULE;
  void* module = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  // Loading resolves the module's dependencies, so a missing library fails here with dlerror's
  // reason.
  if (!module) return {{}, "renderer module " + path + " cannot be loaded: " + dlerror()};
  const bool has_entry = dlsym(module, kModuleEntry) != nullptr;
  // The handle is closed at once: only the check is wanted, and the web process loads the module
  // for itself.
  dlclose(module);
  if (!has_entry) return {{}, "renderer module " + path + " has no " + kModuleEntry};
  return {directory, {}};
}

HelperModule Find() {
  const std::string here = DirectoryOfThisBinary();
  const std::string candidates[] = {
      here + "/" QUORVANE_HELPER_SUBDIR,
      here + "/" QUORVANE_BIN_TO_LIB "/" QUORVANE_HELPER_SUBDIR,
  };
  for (const std::string& directory : candidates) {
    // Only the first readable candidate is tried, so a module there that fails to load is reported
    // rather than skipped for the next one.
    if (access((directory + "/" QUORVANE_HELPER_MODULE).c_str(), R_OK) == 0) return Try(directory);
  }
  // The message names only the first candidate.
  return {{}, "renderer module " QUORVANE_HELPER_MODULE " not found in " + candidates[0]};
}

}  // namespace

const HelperModule& FindHelperModule() {
  // A function-local static: Find runs on the first call only, and later calls get the same
  // result, even a failure.
  static const HelperModule module = Find();
  return module;
}

}  // namespace engine
