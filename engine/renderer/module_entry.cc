// The entry WPE calls in each web process that loads the renderer module. The initialisation
// data is the module's command line and the host's schemes ("(asas)"); the command line becomes
// argc/argv for client::RunMain, whose CefExecuteProcess installs the application and returns at
// once: WPE owns the process's life.
#include <malloc.h>
#include <wpe/webkit-web-extension.h>

#include <vector>

#include "log.h"
#include "render_process.h"

namespace client {
int RunMain(int argc, char* argv[]);
}  // namespace client

namespace {

// Blocks below this come from the heap, and the heap keeps this much free memory at its top,
// instead of going back to the system: a query of a megabyte passes through several buffers that
// size, and memory fresh from the system costs a page fault for every 4 KiB touched, 10 to 25 us
// each on some virtual machines, several times what reading and writing it costs.
constexpr int kHeapBlockBytes = 32 * 1024 * 1024;
constexpr int kKeptFreeBytes = 64 * 1024 * 1024;

}  // namespace

extern "C" [[gnu::visibility("default")]] void webkit_web_extension_initialize_with_user_data(
    WebKitWebExtension* extension, GVariant* user_data) {
  if (!user_data || !g_variant_is_of_type(user_data, G_VARIANT_TYPE("(asas)"))) {
    engine::Log("renderer module started without its command line; not installed");
    return;
  }
  mallopt(M_MMAP_THRESHOLD, kHeapBlockBytes);
  mallopt(M_TRIM_THRESHOLD, kKeptFreeBytes);
  engine::renderer::RenderProcess::SetExtension(extension);
  gchar** strings = nullptr;
  gchar** schemes = nullptr;
  g_variant_get(user_data, "(^as^as)", &strings, &schemes);
  engine::renderer::RenderProcess::SetHostSchemes({schemes, schemes + g_strv_length(schemes)});
  g_strfreev(schemes);
  std::vector<char*> argv;
  for (gchar** item = strings; *item; ++item) argv.push_back(*item);
  const int argc = static_cast<int>(argv.size());
  argv.push_back(nullptr);
  const int result = client::RunMain(argc, argv.data());
  if (result != 0) engine::Log("renderer module entry ended with %d", result);
  g_strfreev(strings);
}
