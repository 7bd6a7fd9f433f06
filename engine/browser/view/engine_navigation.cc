// engine_navigation.h on the running engine's views.
#include "engine_navigation.h"

#include <algorithm>
#include <cmath>

#include "engine.h"
#include "engine_context.h"

namespace engine {
namespace {

// Runs `action` on the view named `id` inside the engine's context; nothing when it is not there.
template <class Action>
void WithView(ViewId id, Action action) {
  Engine* running = Engine::Get();
  EngineView* found = running ? running->FindView(id) : nullptr;
  if (!found) return;
  ScopedEngineContext scope;
  action(*found);
}

}  // namespace

void GoBack(ViewId view) {
  WithView(view, [](EngineView& found) { found.GoBack(); });
}

void GoForward(ViewId view) {
  WithView(view, [](EngineView& found) { found.GoForward(); });
}

void Reload(ViewId view) {
  WithView(view, [](EngineView& found) { found.Reload(); });
}

void StopLoad(ViewId view) {
  WithView(view, [](EngineView& found) { found.StopLoad(); });
}

void SetViewZoom(ViewId view, double zoom) {
  if (std::isnan(zoom)) return;
  WithView(view, [&](EngineView& found) { found.SetZoom(std::clamp(zoom, kMinZoom, kMaxZoom)); });
}

}  // namespace engine
