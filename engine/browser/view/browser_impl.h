// The browser object: CefBrowser and its host in one, backed by one off-screen view.
#pragma once

#include <memory>

#include "allowed_origins.h"
#include "cef_browser.h"
#include "new_windows.h"
#include "offscreen_view.h"
#include "page_events.h"
#include "page_handlers.h"
#include "page_input.h"
#include "permission_refusal.h"
#include "query_router.h"
#include "renderer_messages.h"
#include "renderer_sends.h"
#include "script_runner.h"
#include "select_popup.h"

namespace engine {

class BrowserImpl : public CefBrowser, public CefBrowserHost, public OffscreenView::Delegate {
 public:
  BrowserImpl(CefRefPtr<CefClient> client, int identifier);

  // Creates the view at the size the render handler answers and starts loading `url`.
  void Open(WebKitWebContext* context, const CefString& url, const CefBrowserSettings& settings);
  // The engine is stopping: from now on nothing reaches the client; the view stays until Close.
  void Mute() { muted_ = true; }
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
  // Gives the view the process-wide background and scale.
  void ApplyLook();
  // The page's input, or null once the browser is muted or closed.
  PageInput* input() { return view_ && !muted_ ? page_input_.get() : nullptr; }
  // The page's events and queries, or null once the browser is muted or closed.
  PageEvents* events() { return view_ && !muted_ ? events_.get() : nullptr; }
  QueryRouter* queries() { return view_ && !muted_ ? queries_.get() : nullptr; }
  ScriptRunner* scripts() { return view_ && !muted_ ? scripts_.get() : nullptr; }
  // Sends the messages to the renderer written meanwhile, then hands what the page did to the
  // host's handlers, the renderer's messages read meanwhile first; see PageCalls::Deliver.
  template <class Stopped>
  void DeliverPageCalls(Stopped stopped) {
    if (muted_ || !view_) return;
    sends_->SendWritten();
    messages_->HandOnRead();
    calls_.Deliver([&] { return muted_ || stopped(); });
  }

 private:
  void OnFrame(const void* pixels, int width, int height) override;
  void OnUserMessage(WebKitUserMessage* message, MessageFiles files) override;
  // A message from the renderer in its turn: the engine hears queries and notices, and the
  // client receives every message too.
  void OnRendererMessage(CefRefPtr<CefProcessMessage> message);
  // The page went: its queries end, and its messages still on their way with them.
  void PageGone();
  void OnRendererGone(WebKitWebProcessTerminationReason reason) override;
  void Load(const std::string& uri);
  // Encodes `values` as a message named `name` and sends it to the page's renderer.
  void SendValues(const char* name, const std::vector<MessageValue>& values);
  void Send(const char* name, GVariant* parameters, GUnixFDList* files);
  // Asks the client's render handler; an empty rectangle when there is none.
  CefRect QueryViewRect();
  // The render handler frames go to: null once the browser is muted or closed.
  CefRefPtr<CefRenderHandler> RenderHandler();

  const int identifier_;
  CefRefPtr<CefClient> client_;
  std::unique_ptr<OffscreenView> view_;
  PageCalls calls_;
  std::unique_ptr<QueryRouter> queries_;
  std::unique_ptr<RendererMessages> messages_;
  std::unique_ptr<RendererSends> sends_;
  std::unique_ptr<PageEvents> events_;
  std::unique_ptr<ScriptRunner> scripts_;
  std::unique_ptr<NewWindows> windows_;
  std::unique_ptr<PermissionRefusal> permissions_;
  AllowedOrigins allowed_;  // where the main frame may go, for this browser's life
  std::unique_ptr<SelectPopup> popup_;
  std::unique_ptr<PageInput> page_input_;
  bool muted_ = false;
  CEF_IMPLEMENT_REFCOUNTING(BrowserImpl);
};

}  // namespace engine
