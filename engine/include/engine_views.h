// Several views in the running engine. The engine's first browser is the main view; the host may
// create more, each with a page, a size and frames of its own. Views share the main view's web
// process, or each has its own with the "view-processes" option (engine_frames.h).
//
// Views are named by ids: from 1, never reused in the process (a restart's main view gets a new
// one), 0 is none. A call with an id that is unknown or gone does nothing. Every call is for the
// engine's thread; a view's handlers run inside CefDoMessageLoopWork and may call anything,
// DestroyView of their own view and CefShutdown included.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine_frames.h"

namespace engine {

using ViewId = std::int32_t;

// The running engine's main view; 0 when no engine runs or it has no browser.
ViewId MainView();

// A view of `width` × `height` view pixels showing `url` (about:blank when empty); 0 when no
// engine runs. A size that cannot be painted (empty, negative, over 8192 on a side) leaves the
// view without frames until ResizeView gives it one that can. It starts with no handlers, an
// opaque white background, scale 1 and without the keyboard focus.
ViewId CreateView(const std::string& url, int width, int height);

// Nothing of the view reaches the host from the moment of the call: no frame, no event, no query.
// The view goes once the engine's work under way has unwound. The main view is not destroyed
// here (its browser is the library's); the call ignores it.
void DestroyView(ViewId view);

// As CefFrame::LoadURL does for the main view.
void LoadViewUrl(ViewId view, const std::string& url);

// Frames come at the new size from now on. The main view's size is its render handler's, which
// CefBrowserHost::WasResized asks: ResizeView ignores the main view.
void ResizeView(ViewId view, int width, int height);

// Called for every frame of `view`, in device pixels, inside CefDoMessageLoopWork; an empty
// function removes it. For the main view it takes the place of SetFrameHandler's handler until
// that view goes; the main view's render handler still gets OnPaint.
void SetViewFrameHandler(ViewId view, std::function<void(const FramePixels&)> handler);

// `view`'s own background (0xRRGGBBAA) and scale, as SetViewBackground and SetViewScale set the
// defaults (the scale clamped alike, NaN ignored). Given the main view, they change the current
// main view only: setting a default, or the next main view, brings the defaults back.
void SetViewBackground(ViewId view, std::uint32_t rgba);
void SetViewScale(ViewId view, double scale);

}  // namespace engine
