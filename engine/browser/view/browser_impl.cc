#include "browser_impl.h"

#include <algorithm>
#include <cstdlib>

#include "engine.h"
#include "engine_context.h"
#include "engine_settings.h"
#include "log.h"
#include "message_codec.h"

namespace engine {
namespace {

constexpr int kDefaultFrameRate = 30;
constexpr int kMaxFrameRate = 60;

// The browser's paint rate: its own setting, else the "frame-rate" option, else the
// process-wide QUORVANE_FRAME_RATE, else the default; always within 1 to 60.
int FrameRate(const CefBrowserSettings& settings) {
  int rate = settings.windowless_frame_rate;
  if (rate == 0) rate = Options().frame_rate;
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
  const CefRect rect = QueryViewRect();
  const int frame_rate = FrameRate(settings);
  view_ = std::make_unique<OffscreenView>(context, rect.width, rect.height, frame_rate, this);
  popup_ = std::make_unique<SelectPopup>(*view_, frame_rate);
  page_input_ = std::make_unique<PageInput>(view_->input(), *popup_);
  queries_ = std::make_unique<QueryRouter>(
      [this](const char* name, const std::vector<MessageValue>& values) {
        if (view_ && !muted_) SendValues(name, values);
      },
      calls_);
  sends_ = std::make_unique<RendererSends>(
      [this](const char* name, GVariant* parameters, GUnixFDList* files) {
        Send(name, parameters, files);
      });
  messages_ = std::make_unique<RendererMessages>(
      [this](CefRefPtr<CefProcessMessage> message) { OnRendererMessage(std::move(message)); });
  allowed_ = Options().allowed_origins;
  events_ = std::make_unique<PageEvents>(
      view_->web_view(), calls_,
      PageEvents::Hooks{[this] { PageGone(); },
                        [this](const std::string& uri) { return !allowed_.Allows(uri); }});
  scripts_ = std::make_unique<ScriptRunner>(view_->web_view(), calls_);
  windows_ = std::make_unique<NewWindows>(view_->web_view(), calls_,
                                          [this](const std::string& uri) { Load(uri); });
  permissions_ = std::make_unique<PermissionRefusal>(view_->web_view(), calls_);
  Load(url.ToString());
}

void BrowserImpl::Close(bool end_renderer) {
  if (view_ && end_renderer) view_->EndRendererWithView();
  permissions_.reset();
  windows_.reset();
  scripts_.reset();
  events_.reset();
  messages_.reset();
  queries_.reset();
  sends_.reset();
  page_input_.reset();
  popup_.reset();
  view_.reset();
  client_ = nullptr;
}

CefRefPtr<CefFrame> BrowserImpl::GetMainFrame() { return new MainFrame(this); }

void BrowserImpl::LoadURL(const CefString& url) {
  if (!view_ || muted_) return;
  ScopedEngineContext scope;
  Load(url.ToString());
}

void BrowserImpl::Load(const std::string& uri) {
  // A page waiting in a dialog would hold the navigation up.
  events_->CloseDialog();
  const std::string page = uri.empty() ? "about:blank" : uri;
  if (!allowed_.Allows(page)) {
    events_->Refused(page);
    return;
  }
  events_->LoadRequested();
  view_->Load(page);
}

void BrowserImpl::WasResized() {
  if (!view_ || muted_) return;
  ScopedEngineContext scope;
  const CefRect rect = QueryViewRect();
  popup_->Dismiss();
  view_->Resize(rect.width, rect.height);
}

CefRefPtr<CefRenderHandler> BrowserImpl::RenderHandler() {
  return client_ && !muted_ ? client_->GetRenderHandler() : nullptr;
}

CefRect BrowserImpl::QueryViewRect() {
  CefRect rect;
  CefRefPtr<CefRenderHandler> handler = RenderHandler();
  if (handler && !handler->GetViewRect(this, rect)) rect = CefRect();
  return rect;
}

// The render handler is told the view's size: it gets frames only while they have that size.
// The host's frame handler takes every frame, in device pixels.
void BrowserImpl::OnFrame(const void* pixels, int width, int height) {
  if (!client_ || muted_) return;
  CefRefPtr<BrowserImpl> keep_alive(this);
  // An open select popup is drawn into the frame.
  const void* shown = popup_ ? popup_->Compose(pixels, width, height) : pixels;
  if (Look().scale == 1) {
    if (CefRefPtr<CefRenderHandler> handler = RenderHandler()) {
      // Every frame is whole: the engine hands over complete buffers, not damaged parts.
      const CefRenderHandler::RectList dirty = {CefRect(0, 0, width, height)};
      handler->OnPaint(this, PET_VIEW, dirty, shown, width, height);
    }
  }
  if (!muted_) HandFrame(FramePixels{static_cast<const std::uint8_t*>(shown), width, height});
}

void BrowserImpl::ApplyLook() {
  if (!view_ || muted_) return;
  view_->SetBackground(Look().background);
  // The popup draws at the scale it was opened at.
  if (Look().scale != view_->scale()) popup_->Dismiss();
  view_->SetScale(Look().scale);
}

void BrowserImpl::OnRendererGone(WebKitWebProcessTerminationReason reason) {
  if (muted_) return;
  events_->RendererGone(reason);
  PageGone();
  scripts_->RendererGone();
  windows_->RendererGone();
}

void BrowserImpl::PageGone() {
  messages_->DropWaiting();
  queries_->CancelAll();
}

bool BrowserImpl::SendProcessMessage(cef_process_id_t target_process,
                                     CefRefPtr<CefProcessMessage> message) {
  if (target_process != PID_RENDERER || !message || !view_ || muted_) return false;
  ScopedEngineContext scope;
  const std::string name = message->GetName().ToString();
  std::string error;
  std::vector<std::shared_ptr<const std::string>> texts;
  const bool queued =
      IsValidMessageName(name.c_str(), error) &&
      sends_->Queue(name, ArgumentValues(*message->GetArgumentList(), texts), error);
  if (!queued) Log("SendProcessMessage: not sent, %s", error.c_str());
  return queued;
}

void BrowserImpl::SendValues(const char* name, const std::vector<MessageValue>& values) {
  std::string error;
  if (!sends_->Queue(name, values, error)) {
    Log("message %s to the renderer not sent: %s", name, error.c_str());
  }
}

void BrowserImpl::Send(const char* name, GVariant* parameters, GUnixFDList* files) {
  WebKitUserMessage* message =
      g_unix_fd_list_get_length(files) > 0
          ? webkit_user_message_new_with_fd_list(name, parameters, files)
          : webkit_user_message_new(name, parameters);
  webkit_web_view_send_message_to_page(view_->web_view(), message, nullptr, nullptr, nullptr);
}

void BrowserImpl::OnUserMessage(WebKitUserMessage* user_message, MessageFiles files) {
  // The engine's own notices come in order with WebKit's requests, and go no further.
  if (windows_ && windows_->OnRendererMessage(user_message)) return;
  messages_->Receive(webkit_user_message_get_name(user_message),
                     webkit_user_message_get_parameters(user_message), std::move(files));
}

void BrowserImpl::OnRendererMessage(CefRefPtr<CefProcessMessage> message) {
  if (!client_ || muted_) return;
  queries_->OnMessage(*message);
  events_->OnRendererMessage(message->GetName().ToString(), *message->GetArgumentList());
  CefRefPtr<BrowserImpl> keep_alive(this);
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
  if (!running) {
    engine::Log("CreateBrowserSync: the engine is not running");
    return nullptr;
  }
  engine::ScopedEngineContext scope;
  return running->CreateBrowser(std::move(client), url, settings);
}
