// The running engine of the browser process: one web context and the browsers made in it.
#pragma once

#include <wpe/webkit.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "browser_impl.h"
#include "created_view.h"
#include "downloads.h"
#include "engine_context.h"
#include "gobject_ptr.h"
#include "profile_lock.h"
#include "resource_requests.h"
#include "web_process_confinement.h"

namespace engine {

// True while an engine runs or stops: start options may not change then.
bool EngineBusy();

class Engine {
 public:
  // The running engine, or null before CefInitialize and after CefShutdown.
  static Engine* Get();

  CefRefPtr<CefBrowser> CreateBrowser(CefRefPtr<CefClient> client, const CefString& url,
                                      const CefBrowserSettings& settings);
  // The running engine's main view: its first browser's; null when there is none or it is muted.
  static EngineView* RunningMainView();
  // The running engine's view named `id`; null when no engine runs or as FindView.
  static EngineView* RunningView(ViewId id);
  // A view loading `url`, related to the main view unless the views' processes are separate; 0
  // without a main view.
  ViewId CreateView(const std::string& url, int width, int height);
  // Mutes a created view at once and destroys it once the engine's work has unwound.
  void DestroyView(ViewId id);
  // The view named `id`, the main view included; null when it is unknown, destroyed or muted.
  EngineView* FindView(ViewId id);
  // Every view's id, the main view's first, then the created views' in id order.
  std::vector<ViewId> ViewIds();
  void SetViewFrameHandler(ViewId id, std::function<void(const FramePixels&)> handler);
  // The view, not muted, that shows `web_view`; null when there is none.
  EngineView* FindViewShowing(WebKitWebView* web_view);
  // Registers on the web context the host's schemes it does not have yet.
  void RegisterHostSchemes();
  ResourceRequests& resources() { return resources_; }
  // Destroys the views DestroyView muted; called where no engine work is under way.
  void FinishDestroys();

  // The engine is stopping: no browser calls its client any more, and no view its handlers.
  void Mute();
  // Hands what every browser's page did to the host's handlers, until one of them stops the engine.
  void DeliverPageCalls();

  explicit Engine(const WebProcessConfinement& confinement);
  // Carries on with the web context and profile of `stopping`, an engine asked to stop whose
  // callbacks have not yet unwound (a restart from inside a callback); see CefInitialize.
  explicit Engine(Engine& stopping);
  // Closes every browser and lets go of the web context; the engine's processes then exit.
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

 private:
  // This engine's main view: its first browser's; null when there is none or it is muted.
  EngineView* main_view();
  // Points every new web process at the renderer module and hands it its command line.
  static void InitializeWebExtensions(WebKitWebContext* context, gpointer);
  // A page asked for an address of one of the host's schemes.
  static void ResourceArrived(WebKitURISchemeRequest* request, gpointer);
  // Takes the downloads of the web context's views.
  void HandleDownloads();

  ProfileLock profile_;
  GObjectPtr<WebKitWebContext> context_;
  // Declared after the context, so that the requests go before it.
  ResourceRequests resources_;
  std::unique_ptr<Downloads> downloads_;
  // The engine keeps every browser open until it stops, whoever else lets go of it.
  std::vector<CefRefPtr<BrowserImpl>> browsers_;
  int next_browser_id_ = 1;
  // The views the host created, by id, and those destroyed while the engine's work was under way.
  std::map<ViewId, std::unique_ptr<CreatedView>> views_;
  std::vector<std::unique_ptr<CreatedView>> destroyed_;
};

// Runs `action` on the running engine's view `id` inside the engine's context; nothing when no
// such view runs (or it was destroyed).
template <class Action>
void WithRunningView(ViewId id, Action action) {
  EngineView* found = Engine::RunningView(id);
  if (!found) return;
  ScopedEngineContext scope;
  action(*found);
}

}  // namespace engine
