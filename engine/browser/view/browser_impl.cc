/*
 * Adapts the engine's main view to the CEF browser interfaces. Open creates the view at the size
 * the client's render handler reports; the view's frames go to that handler at scale 1 and then to
 * this browser's own frame handler or the process-wide one, and its renderer messages go to the
 * client. Mute and Close cut the client off, and calls from the host check view() and enter the
 * engine's context before touching the view.
 */
#include "browser_impl.h"

#include "engine.h"
#include "engine_context.h"
#include "engine_settings.h"
#include "log.h"
#include "message_codec.h"

namespace engine {
namespace {

class MainFrame : public CefFrame {
 public:
  // Holds a reference to the browser; every GetMainFrame makes a new one.
  explicit MainFrame(CefRefPtr<BrowserImpl> browser) : browser_(std::move(browser)) {}

  void LoadURL(const CefString& url) override { browser_->LoadURL(url); }
  bool IsMain() override { return true; }
  std::int64_t GetIdentifier() override { return browser_->GetIdentifier(); }
  CefRefPtr<CefBrowser> GetBrowser() override { return browser_.get(); }

 private:
  const CefRefPtr<BrowserImpl> browser_;
  CEF_IMPLEMENT_REFCOUNTING(MainFrame);
};

}  // namespace

BrowserImpl::BrowserImpl(CefRefPtr<CefClient> client, int identifier)
    : identifier_(identifier), client_(std::move(client)) {}

void BrowserImpl::Open(WebKitWebContext* context, ViewId view, const CefString& url,
                       const CefBrowserSettings& settings) {
  // An empty rectangle when there is no render handler or it declines, so the view is then created
  // at 0x0.
  const CefRect rect = QueryViewRect();
  view_ = std::make_unique<EngineView>(view, context, rect.width, rect.height, Look(),
                                       FrameRate(settings.windowless_frame_rate),
                                       &MainViewPageHandlers(), this);
  view_->Load(url.ToString());
}

void BrowserImpl::Mute() {
  muted_ = true;
  if (view_) view_->Mute();
}

void BrowserImpl::Close(bool end_renderer) {
  // The renderer is ended while the view still exists, before the view is destroyed.
  if (view_ && end_renderer) view_->EndRendererWithView();
  view_.reset();
  // From here OnViewFrame and OnViewRendererMessage return at once.
  client_ = nullptr;
}

CefRefPtr<CefFrame> BrowserImpl::GetMainFrame() { return new MainFrame(this); }

void BrowserImpl::LoadURL(const CefString& url) {
  // Null once muted or closed, so later loads are ignored.
  if (!view()) return;
  ScopedEngineContext scope;
  view_->Load(url.ToString());
}

void BrowserImpl::WasResized() {
  if (!view()) return;
  ScopedEngineContext scope;
  const CefRect rect = QueryViewRect();
  view_->Resize(rect.width, rect.height);
}

void BrowserImpl::SetFrameHandler(std::function<void(const FramePixels&)> handler) {
  frame_handler_ = std::move(handler);
}

CefRefPtr<CefRenderHandler> BrowserImpl::RenderHandler() {
  return client_ && !muted_ ? client_->GetRenderHandler() : nullptr;
}

CefRect BrowserImpl::QueryViewRect() {
  CefRect rect;
  CefRefPtr<CefRenderHandler> handler = RenderHandler();
  // A handler that declines may have written part of `rect`; it is reset to empty.
  if (handler && !handler->GetViewRect(this, rect)) rect = CefRect();
  return rect;
}

// The render handler is told the view's size: it gets frames only while they have that size.
// The host's frame handler takes every frame, in device pixels.
void BrowserImpl::OnViewFrame(const FramePixels& frame) {
  if (!client_ || muted_) return;
  // The handlers called below may drop the last other reference to this browser; this one keeps it
  // alive until the method returns.
  CefRefPtr<BrowserImpl> keep_alive(this);
  // At other scales the frame's pixel size differs from the view size the render handler gave, so
  // it gets no paint.
  if (view_->look().scale == 1) {
    if (CefRefPtr<CefRenderHandler> handler = RenderHandler()) {
      // Every frame is whole: the engine hands over complete buffers, not damaged parts.
      const CefRenderHandler::RectList dirty = {CefRect(0, 0, frame.width, frame.height)};
      handler->OnPaint(this, PET_VIEW, dirty, frame.bgra, frame.width, frame.height);
    }
  }
  // Checked again: OnPaint may have muted the browser.
  if (muted_) return;
  // No handler of its own: the process-wide one takes the frame; a set but empty function drops
  // it.
  if (!frame_handler_) {
    HandFrame(frame);
  } else if (auto handler = *frame_handler_) {
    // A copy is called, so that the handler may replace itself.
    handler(frame);
  }
}

bool BrowserImpl::SendProcessMessage(cef_process_id_t target_process,
                                     CefRefPtr<CefProcessMessage> message) {
  // Only messages for the renderer of a live view are sent; anything else returns false unsent.
  if (target_process != PID_RENDERER || !message || !view()) return false;
  ScopedEngineContext scope;
  std::string error;
  std::vector<std::shared_ptr<const std::string>> texts;
  const bool queued = view_->SendToRenderer(
      message->GetName().ToString(), ArgumentValues(*message->GetArgumentList(), texts), error);
  if (!queued) Log("SendProcessMessage: not sent, %s", error.c_str());
  return queued;
}

void BrowserImpl::OnViewRendererMessage(CefRefPtr<CefProcessMessage> message) {
  if (!client_ || muted_) return;
  CefRefPtr<BrowserImpl> keep_alive(this);
  // A local reference, so a Close during the callback, which clears `client_`, does not release
  // the client mid-call.
  CefRefPtr<CefClient> client = client_;
  client->OnProcessMessageReceived(this, PID_RENDERER, message);
}

}  // namespace engine

CefRefPtr<CefBrowser> CefBrowserHost::CreateBrowserSync(const CefWindowInfo&,
                                                        CefRefPtr<CefClient> client,
                                                        const CefString& url,
                                                        const CefBrowserSettings& settings,
                                                        CefRefPtr<CefRequestContext>) {
  engine::Engine* running = engine::Engine::Get();
  // No running engine: logged, and no browser is made.
  if (!running) {
    engine::Log("CreateBrowserSync: the engine is not running");
    return nullptr;
  }
  engine::ScopedEngineContext scope;
  return running->CreateBrowser(std::move(client), url, settings);
}
