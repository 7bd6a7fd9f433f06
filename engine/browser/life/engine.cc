#include "engine.h"

#include <signal.h>
#include <wpe/fdo.h>
#include <wpe/unstable/fdo-shm.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "audio_receiver.h"
#include "cef_app.h"
#include "child_processes.h"
#include "engine_context.h"
#include "engine_settings.h"
#include "helper_location.h"
#include "inspector_server.h"
#include "log.h"
#include "page_audio.h"
#include "resource_schemes.h"
#include "sanitized_children.h"

namespace engine {
namespace {

// An engine asked to stop, and the processes it had then: they must be gone before it is.
struct StoppingEngine {
  std::unique_ptr<Engine> engine;
  std::vector<pid_t> children;
};

std::unique_ptr<Engine>& Running() {
  static std::unique_ptr<Engine> engine;
  return engine;
}

std::vector<StoppingEngine>& Stopping() {
  static std::vector<StoppingEngine> stopping;
  return stopping;
}

// Views are numbered for the life of the process, so that an id never names two views.
ViewId next_view_id = 1;

// Engine callbacks run inside the engine's work. An engine stopped from one of them is only
// muted there and destroyed once that work has unwound, since the objects the callback runs in
// are the ones a stop destroys.
int work_depth = 0;

// One pump handles at most this many batches of ready sources, so that a busy page cannot keep
// the host's frame waiting.
constexpr int kMaxDispatchesPerWork = 64;
// How long the engine's processes get to exit on their own before they are killed, and how long
// the killed ones then get to be reaped.
constexpr gint64 kChildExitGraceUs = 2 * G_USEC_PER_SEC;
constexpr gint64 kChildReapUs = 1 * G_USEC_PER_SEC;

bool LoadBackendOnce() {
  static const bool loaded = wpe_loader_init("libWPEBackend-fdo-1.0.so.1") && wpe_fdo_initialize_shm();
  return loaded;
}

// The processes of `children` that still run.
std::vector<pid_t> StillRunning(const std::vector<pid_t>& children) {
  std::vector<pid_t> running;
  for (pid_t child : EngineChildProcesses()) {
    if (std::find(children.begin(), children.end(), child) != children.end()) {
      running.push_back(child);
    }
  }
  return running;
}

// Pumps the engine until none of `children` runs or the time is up; true when none runs.
bool PumpUntilGone(const std::vector<pid_t>& children, gint64 timeout_us) {
  const gint64 deadline = g_get_monotonic_time() + timeout_us;
  while (!StillRunning(children).empty()) {
    if (g_get_monotonic_time() > deadline) return false;
    if (!g_main_context_iteration(EngineMainContext(), FALSE)) g_usleep(1000);
  }
  return true;
}

// Children exit once they see their connections close; one that does not (a renderer stuck in
// script, a stopped process) is killed.
void WaitForExit(const std::vector<pid_t>& children) {
  if (PumpUntilGone(children, kChildExitGraceUs)) return;
  for (pid_t child : StillRunning(children)) {
    Log("engine process %d did not exit after shutdown; killing it", int(child));
    kill(child, SIGKILL);
  }
  if (!PumpUntilGone(children, kChildReapUs)) Log("killed engine processes not yet reaped");
}

// Stops every engine asked to stop, oldest first, including any that a callback run meanwhile
// asks to stop.
void FinishStops() {
  ++work_depth;
  while (!Stopping().empty()) {
    StoppingEngine stopping = std::move(Stopping().front());
    Stopping().erase(Stopping().begin());
    stopping.engine.reset();
    WaitForExit(stopping.children);
  }
  --work_depth;
}

}  // namespace

Engine* Engine::Get() { return Running().get(); }

EngineView* Engine::RunningMainView() {
  Engine* running = Get();
  return running ? running->main_view() : nullptr;
}

EngineView* Engine::RunningView(ViewId id) {
  Engine* running = Get();
  return running ? running->FindView(id) : nullptr;
}

EngineView* Engine::main_view() {
  return browsers_.empty() ? nullptr : browsers_.front()->view();
}

bool EngineBusy() { return Running() || !Stopping().empty(); }

// The web context: kept in the profile directory when there is one this process could lock,
// ephemeral otherwise; its web processes are ended past the memory limit.
Engine::Engine(const WebProcessConfinement& confinement) {
  PrepareInspectorServer();
  const EngineOptions& options = Options();
  GObjectPtr<WebKitWebsiteDataManager> data;
  const std::string& profile = options.profile_directory;
  if (!profile.empty() && profile_.Acquire(profile)) {
    const std::string cache = profile + "/cache";
    data.reset(webkit_website_data_manager_new("base-data-directory", profile.c_str(),
                                               "base-cache-directory", cache.c_str(), nullptr));
  } else {
    data.reset(webkit_website_data_manager_new_ephemeral());
  }
  WebKitMemoryPressureSettings* memory = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(memory, options.renderer_memory_mib);
  // Ended once over the limit, checked every second rather than WebKit's default 30.
  webkit_memory_pressure_settings_set_kill_threshold(memory, 1.0);
  webkit_memory_pressure_settings_set_poll_interval(memory, 1.0);
  context_.reset(WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager",
                                                 data.get(), "memory-pressure-settings", memory,
                                                 nullptr)));
  webkit_memory_pressure_settings_free(memory);
  ConfineWebProcesses(context_.get(), confinement);
  if (profile_.held()) {
    const std::string cookies = profile + "/cookies.sqlite";
    webkit_cookie_manager_set_persistent_storage(
        webkit_web_context_get_cookie_manager(context_.get()), cookies.c_str(),
        WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  }
  g_signal_connect(context_.get(), "initialize-web-extensions",
                   G_CALLBACK(&Engine::InitializeWebExtensions), nullptr);
  HandleDownloads();
  RegisterHostSchemes();
}

// Schemes named while the old engine stopped are registered on the context it hands over.
Engine::Engine(Engine& stopping)
    : profile_(std::move(stopping.profile_)), context_(std::move(stopping.context_)) {
  // The stopping engine's views are muted: its downloads end, and it hears of no new one.
  stopping.downloads_.reset();
  HandleDownloads();
  RegisterHostSchemes();
}

void Engine::HandleDownloads() {
  Downloads::Hooks hooks;
  hooks.view_showing = [this](WebKitWebView* web_view) {
    EngineView* view = FindViewShowing(web_view);
    return view ? view->id() : 0;
  };
  hooks.link_name = [this](ViewId id, const std::string& uri) {
    EngineView* view = FindView(id);
    return view ? view->TakeDownloadLinkName(uri) : std::string();
  };
  hooks.raise = [this](ViewId id, PageEvent event) {
    EngineView* view = FindView(id);
    return view && view->Raise(std::move(event));
  };
  downloads_ = std::make_unique<Downloads>(context_.get(), Options().download_directory,
                                           std::move(hooks));
}

void Engine::RegisterHostSchemes() {
  engine::RegisterHostSchemes(context_.get(), &Engine::ResourceArrived);
}

void Engine::ResourceArrived(WebKitURISchemeRequest* request, gpointer) {
  Engine* running = Get();
  EngineView* view =
      running ? running->FindViewShowing(webkit_uri_scheme_request_get_web_view(request)) : nullptr;
  if (running) {
    running->resources_.Arrived(request, view ? view->id() : 0);
  } else {
    ResourceRequests().Arrived(request, 0);
  }
}

void Engine::InitializeWebExtensions(WebKitWebContext* context, gpointer) {
  const std::string& directory = FindHelperModule().directory;
  webkit_web_context_set_web_extensions_directory(context, directory.c_str());
  // The module's command line, as a child process of the engine would receive it, and the schemes
  // the host serves, whose media the process must read itself.
  const std::string program = directory + "/" QUORVANE_HELPER_MODULE;
  const char* const argv[] = {program.c_str(), "--type=renderer"};
  std::vector<const char*> schemes;
  const std::vector<std::string> names = HostSchemeNames();
  for (const std::string& name : names) schemes.push_back(name.c_str());
  webkit_web_context_set_web_extensions_initialization_user_data(
      context, g_variant_new("(@as@as)", g_variant_new_strv(argv, G_N_ELEMENTS(argv)),
                             g_variant_new_strv(schemes.data(), gssize(schemes.size()))));
}

Engine::~Engine() {
  // The views' downloads end with them.
  downloads_.reset();
  // A web context handed to the next engine keeps this engine's renderers; nothing else would
  // end them.
  const bool handed_over = !context_;
  // Created views go first: they may be related to the main view.
  if (handed_over) {
    for (auto& [id, created] : views_) created->view().EndRendererWithView();
  }
  views_.clear();
  destroyed_.clear();
  for (const CefRefPtr<BrowserImpl>& browser : browsers_) browser->Close(handed_over);
}

void Engine::Mute() {
  for (const CefRefPtr<BrowserImpl>& browser : browsers_) browser->Mute();
  for (auto& [id, created] : views_) created->view().Mute();
}

ViewId Engine::CreateView(const std::string& url, int width, int height) {
  EngineView* main = main_view();
  if (!main) return 0;
  const ViewId id = next_view_id++;
  // A view related to none gets a web process of its own.
  WebKitWebView* related =
      Options().view_processes == ViewProcesses::kShared ? main->web_view() : nullptr;
  views_.emplace(id, std::make_unique<CreatedView>(id, context_.get(), url, width, height,
                                                   related));
  return id;
}

void Engine::DestroyView(ViewId id) {
  const auto found = views_.find(id);
  if (found == views_.end()) return;
  std::unique_ptr<CreatedView> created = std::move(found->second);
  views_.erase(found);
  created->view().Mute();
  downloads_->EndViewDownloads(id);
  destroyed_.push_back(std::move(created));
  // Inside the engine's work the view may be the one a callback runs in.
  if (work_depth == 0) FinishDestroys();
}

void Engine::FinishDestroys() { destroyed_.clear(); }

EngineView* Engine::FindView(ViewId id) {
  EngineView* main = main_view();
  if (main && main->id() == id) return main;
  const auto found = views_.find(id);
  return found == views_.end() || found->second->view().muted() ? nullptr
                                                                : &found->second->view();
}

EngineView* Engine::FindViewShowing(WebKitWebView* web_view) {
  if (!web_view) return nullptr;
  for (const CefRefPtr<BrowserImpl>& browser : browsers_) {
    EngineView* view = browser->view();
    if (view && view->web_view() == web_view) return view;
  }
  for (auto& [id, created] : views_) {
    EngineView& view = created->view();
    if (!view.muted() && view.web_view() == web_view) return &view;
  }
  return nullptr;
}

std::vector<ViewId> Engine::ViewIds() {
  std::vector<ViewId> ids;
  if (EngineView* main = main_view()) ids.push_back(main->id());
  for (const auto& [id, created] : views_) ids.push_back(id);
  return ids;
}

void Engine::SetViewFrameHandler(ViewId id, std::function<void(const FramePixels&)> handler) {
  EngineView* main = main_view();
  if (main && main->id() == id) {
    browsers_.front()->SetFrameHandler(std::move(handler));
    return;
  }
  const auto found = views_.find(id);
  if (found != views_.end()) found->second->SetFrameHandler(std::move(handler));
}

void Engine::DeliverPageCalls() {
  const auto stopped = [this] { return Running().get() != this; };
  for (std::size_t i = 0; i < browsers_.size() && !stopped(); ++i) {
    const CefRefPtr<BrowserImpl> browser = browsers_[i];
    if (EngineView* view = browser->view()) view->DeliverPageCalls(stopped);
  }
  // In id order; a view created meanwhile waits for the next pump, one destroyed is skipped.
  std::vector<ViewId> ids;
  for (const auto& [id, created] : views_) ids.push_back(id);
  for (const ViewId id : ids) {
    if (stopped()) return;
    if (EngineView* view = FindView(id)) view->DeliverPageCalls(stopped);
  }
  resources_.Deliver(stopped);
}

CefRefPtr<CefBrowser> Engine::CreateBrowser(CefRefPtr<CefClient> client, const CefString& url,
                                            const CefBrowserSettings& settings) {
  CefRefPtr<BrowserImpl> browser(new BrowserImpl(std::move(client), next_browser_id_++));
  browsers_.push_back(browser);
  browser->Open(context_.get(), next_view_id++, url, settings);
  return browser.get();
}

}  // namespace engine

bool CefInitialize(const CefMainArgs&, const CefSettings&, CefRefPtr<CefApp>, void*) {
  if (engine::Running()) {
    engine::Log("CefInitialize: the engine is already running");
    return false;
  }
  engine::PrepareChildEnvironment();
  engine::ScopedEngineContext scope;
  if (!engine::LoadBackendOnce()) {
    engine::Log("CefInitialize: cannot load the WPE shared-memory backend; the engine does not "
                "start");
    return false;
  }
  // Without the module no page could talk to the host: nothing the host asks for would work.
  const engine::HelperModule& helper = engine::FindHelperModule();
  if (helper.directory.empty()) {
    engine::Log("CefInitialize: %s; the engine does not start", helper.problem.c_str());
    return false;
  }
  engine::ReceivePageAudio();
  // A restart from inside a callback finds the engine it stopped not yet gone. The new one
  // carries on with its web context and profile (no option can have changed in between): a
  // second context would share WebKit's network process, which the old engine's stop would end,
  // and could not lock the profile the old one holds. Nothing of the old engine's is waited for:
  // the network process carries on, and the old engine kills its renderers as it goes.
  std::vector<engine::StoppingEngine>& stopping = engine::Stopping();
  if (!stopping.empty()) {
    engine::Running() = std::make_unique<engine::Engine>(*stopping.back().engine);
    stopping.back().children.clear();
    return true;
  }
  const std::optional<engine::WebProcessConfinement> confinement =
      engine::ChooseConfinement(engine::Options());
  if (!confinement) return false;
  engine::Running() = std::make_unique<engine::Engine>(*confinement);
  return true;
}

void CefDoMessageLoopWork() {
  // A pump from inside a callback would dispatch the callback's own source again.
  if (engine::work_depth > 0) return;
  if (!engine::Running() && engine::Stopping().empty()) return;
  engine::ScopedEngineContext scope;
  ++engine::work_depth;
  for (int i = 0; i < engine::kMaxDispatchesPerWork && engine::Stopping().empty() &&
                  g_main_context_iteration(engine::EngineMainContext(), FALSE);
       ++i) {
  }
  if (engine::Stopping().empty()) engine::Running()->DeliverPageCalls();
  engine::DeliverPageAudio([] { return !engine::Stopping().empty(); });
  --engine::work_depth;
  if (engine::Running()) engine::Running()->FinishDestroys();
  engine::FinishStops();
}

void CefShutdown() {
  if (!engine::Running()) return;
  engine::Running()->Mute();
  engine::Stopping().push_back({std::move(engine::Running()), engine::EngineChildProcesses()});
  engine::DropPageAudio();
  if (engine::work_depth > 0) return;
  engine::ScopedEngineContext scope;
  engine::FinishStops();
}
