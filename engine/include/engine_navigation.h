// A view's history, reloading and page zoom. Every call does nothing for an id that names no
// view; see engine_views.h. The view's page tells what its history allows by kHistory events.
#pragma once

#include "engine_views.h"

namespace engine {

void GoBack(ViewId view);
void GoForward(ViewId view);
void Reload(ViewId view);
// Stops the view's load under way; it ends without a failure reported.
void StopLoad(ViewId view);

constexpr double kMinZoom = 0.25;
constexpr double kMaxZoom = 5.0;
// The page's zoom: CSS pixels are `zoom` view pixels, so layout sees a view `1 / zoom` as wide;
// frames keep their size. Clamped to kMinZoom..kMaxZoom; NaN is ignored.
void SetViewZoom(ViewId view, double zoom);

}  // namespace engine
