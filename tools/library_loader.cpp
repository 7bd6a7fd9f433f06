#include "library_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace {

std::string BesideThisProgram() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  std::string exe(path, std::size_t(length));
  return exe.substr(0, exe.rfind('/')) + "/../" QUORVANE_LIBDIR "/libQuorvane.so";
}

template <class F>
bool Find(void* library, const char* name, F& function, std::string& error) {
  function = reinterpret_cast<F>(dlsym(library, name));
  if (!function) error = std::string("libQuorvane has no ") + name;
  return function != nullptr;
}

}  // namespace

bool LoadQuorvane(QuorvaneApi& api, std::string& error) {
  // The library stays loaded for the life of the program, like the engine it starts.
  void* library = dlopen(BesideThisProgram().c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) library = dlopen("libQuorvane.so", RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    error = dlerror();
    return false;
  }
  return Find(library, "QUORV_Initialize", api.Initialize, error) &&
         Find(library, "QUORV_Shutdown", api.Shutdown, error) &&
         Find(library, "QUORV_Update", api.Update, error) &&
         Find(library, "QUORV_LoadURL", api.LoadURL, error) &&
         Find(library, "QUORV_SetViewport", api.SetViewport, error);
}
