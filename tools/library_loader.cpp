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
#define QUORV_FIND(name) Find(library, "QUORV_" #name, api.name, error)
  return QUORV_FIND(Initialize) && QUORV_FIND(Shutdown) && QUORV_FIND(Update) &&
         QUORV_FIND(LoadURL) && QUORV_FIND(SetViewport) && QUORV_FIND(MouseMove) &&
         QUORV_FIND(MouseButton) && QUORV_FIND(MouseWheel) && QUORV_FIND(MouseLeave) &&
         QUORV_FIND(KeyEvent) && QUORV_FIND(TextInput) && QUORV_FIND(SetFocus) &&
         QUORV_FIND(SetQueryCallback) && QUORV_FIND(QuerySuccess) && QUORV_FIND(QueryFailure) &&
         QUORV_FIND(SetEventCallback) && QUORV_FIND(AnswerDialog) &&
         QUORV_FIND(SetFrameCallback) && QUORV_FIND(SetBackgroundColor) && QUORV_FIND(SetScale) &&
         QUORV_FIND(SetOption) && QUORV_FIND(SetAudioCallback);
#undef QUORV_FIND
}
