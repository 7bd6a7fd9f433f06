/*
 * Backs a browser on an offscreen WebKit view. Open builds the view, then the select popup drawn
 * over it, then page input routed to both. Close tears them down in the reverse order. Host calls
 * are ignored once the view is gone or `muted_` is set. Frames go through the popup's compositing
 * to the client's render handler. Process messages to the renderer become WebKit user messages,
 * and user messages from the page are decoded back for the client.
 */
#include "browser_impl.h"

#include <algorithm>
#include <cstdlib>

#include "engine.h"
#include "engine_context.h"
#include "log.h"
#include "message_codec.h"

namespace engine {
namespace {

constexpr int kDefaultFrameRate = 30;
constexpr int kMaxFrameRate = 60;

// The browser's paint rate: its own setting, else the process-wide QUORVANE_FRAME_RATE,
// else the default; always within 1 to 60.
int FrameRate(const CefBrowserSettings& settings) {
  // A nonzero browser setting wins. When the setting is 0, the environment variable is read, and
  // if it is unset or not a number atoi gives 0, which means the default of 30. Other values are
  // clamped: 120 becomes 60 and -5 becomes 1.
  int rate = settings.windowless_frame_rate;
  if (rate == 0) {
    const char* setting = std::getenv("QUORVANE_FRAME_RATE");
    rate = setting ? std::atoi(setting) : 0;
  }
  return rate == 0 ? kDefaultFrameRate : std::clamp(rate, 1, kMaxFrameRate);
}

class MainFrame : public CefFrame {
 public:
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

void BrowserImpl::Open(WebKitWebContext* context, const CefString& url,
                       const CefBrowserSettings& settings) {
  // Without a render handler, the view starts at an empty CefRect.
  const CefRect rect = QueryViewRect();
  const int frame_rate = FrameRate(settings);
  view_ = std::make_unique<OffscreenView>(context, rect.width, rect.height, frame_rate, this);
  // The order matters: the popup needs the view, and page input needs both the view's input and
  // the popup.
  popup_ = std::make_unique<SelectPopup>(*view_, frame_rate);
  page_input_ = std::make_unique<PageInput>(view_->input(), *popup_);
  view_->Load(url.ToString());
}

void BrowserImpl::Close() {
  // Members are reset in reverse order of construction, because page input and the popup refer to
  // what was built before them. Clearing client_ makes RenderHandler and OnUserMessage stop
  // reaching the client.
  page_input_.reset();
  popup_.reset();
  view_.reset();
  client_ = nullptr;
}

// Each call makes a new frame, and each frame holds a reference to this browser.
CefRefPtr<CefFrame> BrowserImpl::GetMainFrame() { return new MainFrame(this); }

void BrowserImpl::LoadURL(const CefString& url) {
  if (!view_ || muted_) return;
  ScopedEngineContext scope;
  view_->Load(url.ToString());
}

void BrowserImpl::WasResized() {
  if (!view_ || muted_) return;
  ScopedEngineContext scope;
  const CefRect rect = QueryViewRect();
  // An open popup is dismissed before the view changes size.
  popup_->Dismiss();
  view_->Resize(rect.width, rect.height);
}

CefRefPtr<CefRenderHandler> BrowserImpl::RenderHandler() {
  return client_ && !muted_ ? client_->GetRenderHandler() : nullptr;
}

CefRect BrowserImpl::QueryViewRect() {
  CefRect rect;
  CefRefPtr<CefRenderHandler> handler = RenderHandler();
  // A handler that declines to give a rect leaves the view empty rather than with a partly filled
  // rect.
  if (handler && !handler->GetViewRect(this, rect)) rect = CefRect();
  return rect;
}

void BrowserImpl::OnFrame(const void* pixels, int width, int height) {
  CefRefPtr<CefRenderHandler> handler = RenderHandler();
  if (!handler) return;
  // Every frame is whole: the engine hands over complete buffers, not damaged parts.
  const CefRenderHandler::RectList dirty = {CefRect(0, 0, width, height)};
  // Composition may return a different buffer with the popup drawn in; with no popup, the page's
  // pixels go out as they are.
  const void* shown = popup_ ? popup_->Compose(pixels, width, height) : pixels;
  // Holds a reference through OnPaint, in case the handler releases the browser during the call.
  CefRefPtr<BrowserImpl> keep_alive(this);
  handler->OnPaint(this, PET_VIEW, dirty, shown, width, height);
}

bool BrowserImpl::SendProcessMessage(cef_process_id_t target_process,
                                     CefRefPtr<CefProcessMessage> message) {
  if (target_process != PID_RENDERER || !message || !view_ || muted_) return false;
  ScopedEngineContext scope;
  std::string name;
  GVariant* parameters = EncodeMessage(*message, name);
  // Returns false for a message that cannot be encoded, and true once a message is sent; no reply
  // is awaited.
  if (!parameters) return false;
  webkit_web_view_send_message_to_page(
      view_->web_view(), webkit_user_message_new(name.c_str(), parameters), nullptr, nullptr, nullptr);
  return true;
}

void BrowserImpl::OnUserMessage(WebKitUserMessage* user_message) {
  std::string error;
  const char* name = webkit_user_message_get_name(user_message);
  CefRefPtr<CefProcessMessage> message =
      DecodeMessage(name, webkit_user_message_get_parameters(user_message), error);
  // Decoding runs before the client check, so malformed messages are logged even when the browser
  // is muted or closed.
  if (!message) {
    Log("process message from the renderer dropped: %s", error.c_str());
    return;
  }
  if (!client_ || muted_) return;
  CefRefPtr<BrowserImpl> keep_alive(this);
  // A local copy of client_ stays valid even if the callback calls Close, which clears client_.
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
  // Without a running engine there is no view to build, so nullptr is returned.
  if (!running) {
    engine::Log("CreateBrowserSync: the engine is not running");
    return nullptr;
  }
  engine::ScopedEngineContext scope;
  return running->CreateBrowser(std::move(client), url, settings);
}
