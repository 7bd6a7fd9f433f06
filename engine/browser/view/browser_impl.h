// The browser object: CefBrowser and its host in one, the library's adapter to the main view. Its
// client's render handler gives the view's size and takes its frames at scale 1.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "cef_browser.h"
#include "engine_view.h"

namespace engine {

class BrowserImpl : public CefBrowser, public CefBrowserHost, public EngineView::Owner {
 public:
  BrowserImpl(CefRefPtr<CefClient> client, int identifier);

  // Creates the main view `view` at the size the render handler answers and starts loading `url`.
  void Open(WebKitWebContext* context, ViewId view, const CefString& url,
            const CefBrowserSettings& settings);
  // The engine is stopping: from now on nothing reaches the client; the view stays until Close.
  void Mute();
  // Destroys the view and lets go of the client; the object stays valid but inert. With
  // `end_renderer`, the view's web process is ended too (its web context lives on).
  void Close(bool end_renderer);

  // CefBrowser
  CefRefPtr<CefBrowserHost> GetHost() override { return this; }
  CefRefPtr<CefFrame> GetMainFrame() override;
  int GetIdentifier() override { return identifier_; }
  bool SendProcessMessage(cef_process_id_t target_process,
                          CefRefPtr<CefProcessMessage> message) override;

  // CefBrowserHost
  CefRefPtr<CefBrowser> GetBrowser() override { return this; }
  void WasResized() override;

  void LoadURL(const CefString& url);
  // The main view, or null once the browser is muted or closed.
  EngineView* view() { return view_ && !view_->muted() ? view_.get() : nullptr; }
  // Frames of this main view go to `handler` instead of the process-wide frame handler.
  void SetFrameHandler(std::function<void(const FramePixels&)> handler);

 private:
  void OnViewFrame(const FramePixels& frame) override;
  void OnViewRendererMessage(CefRefPtr<CefProcessMessage> message) override;
  // Asks the client's render handler; an empty rectangle when there is none.
  CefRect QueryViewRect();
  // The render handler frames go to: null once the browser is muted or closed.
  CefRefPtr<CefRenderHandler> RenderHandler();

  const int identifier_;
  CefRefPtr<CefClient> client_;
  std::unique_ptr<EngineView> view_;
  // Set for this main view only (an empty function: none); unset: the process-wide handler.
  std::optional<std::function<void(const FramePixels&)>> frame_handler_;
  bool muted_ = false;
  CEF_IMPLEMENT_REFCOUNTING(BrowserImpl);
};

}  // namespace engine
