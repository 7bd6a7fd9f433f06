/*
 * Opens libQuorvane with dlopen. It tries a path relative to the running executable first, then
 * the bare library name that the dynamic linker resolves. It then fills each QuorvaneApi pointer
 * from the export of the same name with a "QUORV_" prefix. The lookups are chained with &&, so the
 * first missing symbol stops the search, records its name in error, and leaves the later pointers
 * null.
 */
#include "library_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace {

// readlink does not null-terminate, so the returned length builds the string, and one byte of the
// buffer is kept spare. The executable's file name is cut off and "/../" QUORVANE_LIBDIR
// "/libQuorvane.so" appended. For example, /opt/q/bin/quorvane-view becomes
// /opt/q/bin/../lib/libQuorvane.so if the directory were "lib". Failure gives an empty string.
std::string BesideThisProgram() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  std::string exe(path, std::size_t(length));
  return exe.substr(0, exe.rfind('/')) + "/../" QUORVANE_LIBDIR "/libQuorvane.so";
}

// Casts the dlsym result to the member's function pointer type F. A missing symbol leaves the
// member null and names it in error.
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
  // Fallback: a bare name is looked up along the dynamic linker's usual search path.
  if (!library) library = dlopen("libQuorvane.so", RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    // dlerror describes the last dlopen failure, that of the fallback.
    error = dlerror();
    return false;
  }
// The member name is stringized, so QUORV_FIND(Update) looks up "QUORV_Update" and stores it in
// api.Update; each member name must match its export minus the prefix.
#define QUORV_FIND(name) Find(library, "QUORV_" #name, api.name, error)
  const bool found = QUORV_FIND(Initialize) && QUORV_FIND(Shutdown) && QUORV_FIND(Update) &&
         QUORV_FIND(LoadURL) && QUORV_FIND(SetViewport) && QUORV_FIND(MouseMove) &&
         QUORV_FIND(MouseButton) && QUORV_FIND(MouseWheel) && QUORV_FIND(MouseLeave) &&
         QUORV_FIND(KeyEvent) && QUORV_FIND(TextInput) && QUORV_FIND(SetFocus) &&
         QUORV_FIND(SetQueryCallback) && QUORV_FIND(QuerySuccess) && QUORV_FIND(QueryFailure) &&
         QUORV_FIND(SetEventCallback) && QUORV_FIND(AnswerDialog) &&
         QUORV_FIND(SetFrameCallback) && QUORV_FIND(SetBackgroundColor) && QUORV_FIND(SetScale) &&
         QUORV_FIND(SetOption) && QUORV_FIND(SetAudioCallback) && QUORV_FIND(MainView) &&
         QUORV_FIND(CreateView) && QUORV_FIND(DestroyView) && QUORV_FIND(ViewLoadURL) &&
         QUORV_FIND(ViewSetViewport) && QUORV_FIND(ViewMouseMove) &&
         QUORV_FIND(ViewMouseButton) && QUORV_FIND(ViewMouseWheel) &&
         QUORV_FIND(ViewMouseLeave) && QUORV_FIND(ViewKeyEvent) && QUORV_FIND(ViewTextInput) &&
         QUORV_FIND(ViewImeSetComposition) && QUORV_FIND(ViewSetFocus) &&
         QUORV_FIND(ViewSetFrameCallback) &&
         QUORV_FIND(ViewSetBackgroundColor) && QUORV_FIND(ViewSetScale) &&
         QUORV_FIND(ViewSetEventCallback) && QUORV_FIND(ViewSetQueryCallback) &&
         QUORV_FIND(ViewAnswerDialog) && QUORV_FIND(ViewAnswerFileChooser) &&
         QUORV_FIND(ViewGoBack) && QUORV_FIND(ViewGoForward) && QUORV_FIND(ViewReload) &&
         QUORV_FIND(ViewSetZoom);
#undef QUORV_FIND
  // On false the struct may be partly filled, so no member should be called.
  return found;
}
