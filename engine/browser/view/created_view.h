// A view the host created (engine_views.h): the engine owns it, it shares the main view's web
// process or has its own ("view-processes"), and its frames go to a frame handler of its own. It
// starts with no handlers and without the keyboard focus: which of several views has the keyboard
// is the host's call.
#pragma once

#include <functional>

#include "engine_view.h"

namespace engine {

class CreatedView : public EngineView::Owner {
 public:
  // Starts loading `url` in a view related to `related` (sharing its web process), or in a web
  // process of its own when null.
  CreatedView(ViewId id, WebKitWebContext* context, const std::string& url, int width, int height,
              WebKitWebView* related);
  CreatedView(const CreatedView&) = delete;
  CreatedView& operator=(const CreatedView&) = delete;

  EngineView& view() { return view_; }
  void SetFrameHandler(std::function<void(const FramePixels&)> handler);

 private:
  void OnViewFrame(const FramePixels& frame) override;
  // Only the main view's client hears the renderer's messages; the engine has heard them.
  void OnViewRendererMessage(CefRefPtr<CefProcessMessage>) override {}

  std::function<void(const FramePixels&)> frame_handler_;
  EngineView view_;
};

}  // namespace engine
