#include "created_view.h"

#include "engine_settings.h"

namespace engine {

CreatedView::CreatedView(ViewId id, WebKitWebContext* context, const std::string& url, int width,
                         int height, WebKitWebView* related)
    : view_(id, context, width, height, ViewLook{}, FrameRate(0), nullptr, this, related) {
  view_.input()->SetFocused(false);
  view_.Load(url);
}

void CreatedView::SetFrameHandler(std::function<void(const FramePixels&)> handler) {
  frame_handler_ = std::move(handler);
}

void CreatedView::OnViewFrame(const FramePixels& frame) {
  // A copy is called, so that the handler may replace itself.
  if (auto handler = frame_handler_) handler(frame);
}

}  // namespace engine
