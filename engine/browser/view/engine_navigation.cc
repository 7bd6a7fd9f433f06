// engine_navigation.h on the running engine's views.
#include "engine_navigation.h"

#include <algorithm>
#include <cmath>

#include "engine.h"

namespace engine {

// The view's own GoBack and GoForward do nothing without history in that direction.
void GoBack(ViewId view) {
  WithRunningView(view, [](EngineView& found) { found.GoBack(); });
}

void GoForward(ViewId view) {
  WithRunningView(view, [](EngineView& found) { found.GoForward(); });
}

void Reload(ViewId view) {
  WithRunningView(view, [](EngineView& found) { found.Reload(); });
}

void StopLoad(ViewId view) {
  WithRunningView(view, [](EngineView& found) { found.StopLoad(); });
}

void SetViewZoom(ViewId view, double zoom) {
  // Checked before clamping: std::clamp returns a NaN unchanged, as every comparison with it is
  // false.
  if (std::isnan(zoom)) return;
  const double clamped = std::clamp(zoom, kMinZoom, kMaxZoom);
  WithRunningView(view, [&](EngineView& found) { found.SetZoom(clamped); });
}

}  // namespace engine
