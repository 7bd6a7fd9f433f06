#include "engine.h"

#include <wpe/fdo.h>
#include <wpe/unstable/fdo-shm.h>

#include <memory>

#include "cef_app.h"
#include "child_processes.h"
#include "helper_location.h"
#include "log.h"

namespace engine {
namespace {

std::unique_ptr<Engine>& Running() {
  static std::unique_ptr<Engine> engine;
  return engine;
}

// CefShutdown called from a callback inside CefDoMessageLoopWork waits for that work to unwind,
// since the objects it is running in are the ones shutdown destroys.
int work_depth = 0;
bool shutdown_pending = false;

// One pump handles at most this many batches of ready sources, so that a busy page cannot keep
// the host's frame waiting.
constexpr int kMaxDispatchesPerWork = 64;
constexpr gint64 kChildExitTimeoutUs = 5 * G_USEC_PER_SEC;

bool LoadBackendOnce() {
  static const bool loaded = wpe_loader_init("libWPEBackend-fdo-1.0.so.1") && wpe_fdo_initialize_shm();
  return loaded;
}

void Teardown() {
  shutdown_pending = false;
  Running().reset();
  // The children exit once they see their connections close; reaping them needs the main loop.
  const gint64 deadline = g_get_monotonic_time() + kChildExitTimeoutUs;
  while (!EngineChildProcesses().empty()) {
    if (g_get_monotonic_time() > deadline) {
      Log("engine child processes still running after shutdown");
      return;
    }
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
}

}  // namespace

// An engine that is about to stop takes no new browsers.
Engine* Engine::Get() { return shutdown_pending ? nullptr : Running().get(); }

Engine::Engine() : context_(webkit_web_context_new_ephemeral()) {
  g_signal_connect(context_.get(), "initialize-web-extensions",
                   G_CALLBACK(&Engine::InitializeWebExtensions), nullptr);
}

void Engine::InitializeWebExtensions(WebKitWebContext* context, gpointer) {
  const std::string directory = HelperDirectory();
  if (directory.empty()) return;
  webkit_web_context_set_web_extensions_directory(context, directory.c_str());
  // The module's command line, as a child process of the engine would receive it.
  const std::string program = directory + "/" QUORVANE_HELPER_MODULE;
  const char* const argv[] = {program.c_str(), "--type=renderer"};
  webkit_web_context_set_web_extensions_initialization_user_data(
      context, g_variant_new_strv(argv, G_N_ELEMENTS(argv)));
}

Engine::~Engine() {
  for (const CefRefPtr<BrowserImpl>& browser : browsers_) browser->Close();
}

CefRefPtr<CefBrowser> Engine::CreateBrowser(CefRefPtr<CefClient> client, const CefString& url,
                                            const CefBrowserSettings& settings) {
  CefRefPtr<BrowserImpl> browser(new BrowserImpl(std::move(client), next_browser_id_++));
  browsers_.push_back(browser);
  browser->Open(context_.get(), url, settings);
  return browser.get();
}

}  // namespace engine

bool CefInitialize(const CefMainArgs&, const CefSettings&, CefRefPtr<CefApp>, void*) {
  if (engine::Running()) {
    engine::Log(engine::shutdown_pending ? "CefInitialize: the engine is still stopping"
                                         : "CefInitialize: the engine is already running");
    return false;
  }
  if (!engine::LoadBackendOnce()) {
    engine::Log("CefInitialize: cannot load the WPE shared-memory backend");
    return false;
  }
  engine::Running() = std::make_unique<engine::Engine>();
  return true;
}

void CefDoMessageLoopWork() {
  if (!engine::Running()) return;
  ++engine::work_depth;
  for (int i = 0; i < engine::kMaxDispatchesPerWork && !engine::shutdown_pending &&
                  g_main_context_iteration(nullptr, FALSE);
       ++i) {
  }
  --engine::work_depth;
  if (engine::work_depth == 0 && engine::shutdown_pending) engine::Teardown();
}

void CefShutdown() {
  if (!engine::Running()) return;
  if (engine::work_depth > 0) {
    engine::shutdown_pending = true;
    return;
  }
  engine::Teardown();
}
