#include "sanitized_children.h"

#include <glib.h>

#include <string>

namespace engine {

void PrepareChildEnvironment() {
#ifdef QUORVANE_SANITIZER_RUNTIME
  // Set once, before WebKit's first thread, while nothing else reads the environment.
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  std::string preload = QUORVANE_SANITIZER_RUNTIME;
  if (const char* others = g_getenv("LD_PRELOAD")) preload = preload + ":" + others;
  g_setenv("LD_PRELOAD", preload.c_str(), TRUE);
  // Appended, so that they win over the host's own. JavaScriptCore finds live values by scanning
  // thread stacks, and would miss those in the frames that use-after-return detection moves to
  // the heap; WebKit's allocations outlive the process, which the leak checker would report.
  // The defaults suit the rest: JavaScriptCore's signal handlers chain to the runtime's
  // (handle_segv=1), and its reservations of address space are not limited.
  std::string options = g_getenv("ASAN_OPTIONS") ? g_getenv("ASAN_OPTIONS") : "";
  if (!options.empty()) options += ":";
  options += "detect_stack_use_after_return=0:detect_leaks=0";
  g_setenv("ASAN_OPTIONS", options.c_str(), TRUE);
#endif
}

}  // namespace engine
