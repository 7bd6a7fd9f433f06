// engine_views.h on the running engine's registry of views.
#include "engine_views.h"

#include <algorithm>
#include <cmath>

#include "engine.h"
#include "engine_context.h"

namespace engine {

ViewId MainView() {
  EngineView* main = Engine::RunningMainView();
  // 0 when no engine runs or it has no main view.
  return main ? main->id() : 0;
}

ViewId CreateView(const std::string& url, int width, int height) {
  Engine* running = Engine::Get();
  if (!running) return 0;
  ScopedEngineContext scope;
  return running->CreateView(url, width, height);
}

void DestroyView(ViewId view) {
  Engine* running = Engine::Get();
  if (!running) return;
  ScopedEngineContext scope;
  running->DestroyView(view);
}

void LoadViewUrl(ViewId view, const std::string& url) {
  WithRunningView(view, [&](EngineView& found) { found.Load(url); });
}

void ResizeView(ViewId view, int width, int height) {
  EngineView* found = Engine::RunningView(view);
  // The main view's size is not changed here, and an unknown id is ignored.
  if (!found || found == Engine::RunningMainView()) return;
  ScopedEngineContext scope;
  found->Resize(width, height);
}

void SetViewFrameHandler(ViewId view, std::function<void(const FramePixels&)> handler) {
  if (Engine* running = Engine::Get()) running->SetViewFrameHandler(view, std::move(handler));
}

void SetViewBackground(ViewId view, std::uint32_t rgba) {
  WithRunningView(view, [&](EngineView& found) {
    // Read, change one field, write back, so the scale stays as it was; SetViewScale keeps the
    // background the same way.
    ViewLook look = found.look();
    look.background = rgba;
    found.SetLook(look);
  });
}

void SetViewScale(ViewId view, double scale) {
  // NaN is dropped before clamping, since std::clamp would pass it through unchanged.
  if (std::isnan(scale)) return;
  WithRunningView(view, [&](EngineView& found) {
    ViewLook look = found.look();
    look.scale = std::clamp(scale, kMinScale, kMaxScale);
    found.SetLook(look);
  });
}

}  // namespace engine
