/*
 * Builds one view from an OffscreenView and the parts that each handle a piece of its page, all
 * wired in the constructor. Frames arrive through OnFrame, get any open select popup drawn in and
 * go to the owner. Renderer messages pass OnUserMessage, where new windows, files, downloads and
 * menus take their own; the rest wait in messages_ and come back through OnRendererMessage to
 * queries, events and then the owner. Loads the host asks for go through PrepareLoad, and Mute
 * cuts off what reaches the owner or host.
 */
#include "engine_view.h"

#include "clipboard_text.h"
#include "engine_messages.h"
#include "engine_settings.h"
#include "inspector_server.h"
#include "log.h"
#include "message_codec.h"
#include "resource_requests.h"

namespace engine {
namespace {

// Four integers joined by single spaces: a caret at 10,20 sized 1×16 gives "10 20 1 16".
std::string CaretText(const CaretArea& caret) {
  return std::to_string(caret.x) + " " + std::to_string(caret.y) + " " +
         std::to_string(caret.width) + " " + std::to_string(caret.height);
}

}  // namespace

EngineView::EngineView(ViewId id, WebKitWebContext* context, int width, int height,
                       const ViewLook& look, int frame_rate, const PageHandlers* handlers,
                       Owner* owner, WebKitWebView* related)
    : id_(id),
      owner_(owner),
      view_(std::make_unique<OffscreenView>(context, width, height, look, frame_rate, this,
                                            related)),
      calls_(handlers) {
  MakeInspectable(view_->web_view());
  popup_ = std::make_unique<SelectPopup>(*view_, frame_rate);
  menus_ = std::make_unique<ContextMenus>(calls_);
  // page_input_ takes both popup_ and menus_, so both must exist before it.
  page_input_ = std::make_unique<PageInput>(view_->input(), *popup_, *menus_);
  queries_ = std::make_unique<QueryRouter>(
      [this](const char* name, const std::vector<MessageValue>& values) {
        if (!muted_) SendValues(name, values);
      },
      calls_);
  sends_ = std::make_unique<RendererSends>(
      [this](const char* name, GVariant* parameters, GUnixFDList* files) {
        Send(name, parameters, files);
      });
  // OnUserMessage leaves the renderer's remaining messages with messages_, and each comes back
  // through this callback in its turn.
  messages_ = std::make_unique<RendererMessages>(
      [this](CefRefPtr<CefProcessMessage> message) { OnRendererMessage(std::move(message)); });
  // A copy taken once, so later changes to the options leave this view's rules alone.
  allowed_ = Options().allowed_origins;
  events_ = std::make_unique<PageEvents>(
      view_->web_view(), calls_,
      PageEvents::Hooks{[this] { PageGone(); },
                        [this](const std::string& uri) { return !allowed_.Allows(uri); }});
  scripts_ = std::make_unique<ScriptRunner>(view_->web_view(), calls_);
  windows_ = std::make_unique<NewWindows>(view_->web_view(), calls_,
                                          [this](const std::string& uri) { Load(uri); });
  permissions_ = std::make_unique<PermissionRefusal>(view_->web_view(), calls_);
  history_ = std::make_unique<HistoryEvents>(view_->web_view(), calls_);
  files_ = std::make_unique<FileChooser>(view_->web_view(), calls_);
  view_->input().SetCaretListener([this](const CaretArea& caret) {
    calls_.Add(PageEvent{PageEventType::kCaret, 0, CaretText(caret)});
  });
  downloads_ = std::make_unique<DownloadRequests>(view_->web_view());
}

// The parts go before what they refer to, the off-screen view last.
EngineView::~EngineView() {
  // calls_ and allowed_ are plain members and are destroyed only after this body, once every part
  // built with calls_ is gone.
  files_.reset();
  downloads_.reset();
  history_.reset();
  permissions_.reset();
  windows_.reset();
  scripts_.reset();
  events_.reset();
  messages_.reset();
  queries_.reset();
  sends_.reset();
  page_input_.reset();
  menus_.reset();
  popup_.reset();
  view_.reset();
}

void EngineView::Mute() {
  if (muted_) return;
  muted_ = true;
  events_->CloseDialog();
  files_->Cancel();
  queries_->Forget();
  calls_.DropWaiting();
  EndResourceRequestsOf(id_);
}

void EngineView::SetPageEventHandler(std::function<void(const PageEvent&)> handler) {
  // Ignored once muted, so a muted view never gets a handler back.
  if (!muted_) calls_.SetEventHandler(std::move(handler));
}

void EngineView::SetPageQueryHandler(std::function<void(const PageQuery&)> handler) {
  if (!muted_) calls_.SetQueryHandler(std::move(handler));
}

void EngineView::Load(const std::string& uri) {
  // An empty address becomes about:blank and is checked like any other.
  const std::string page = uri.empty() ? "about:blank" : uri;
  if (!allowed_.Allows(page)) {
    // Refused: the dialog still closes and the refusal is reported, but PrepareLoad never runs.
    events_->CloseDialog();
    events_->Refused(page);
    return;
  }
  PrepareLoad();
  view_->Load(page);
}

void EngineView::PrepareLoad() {
  // A page waiting in a dialog would hold the navigation up.
  events_->CloseDialog();
  events_->LoadRequested();
}

// History entries were pages the view could go to; where the main frame may go is checked again
// as the load starts.
void EngineView::GoBack() {
  // Without history in that direction nothing happens; PrepareLoad would otherwise close a dialog
  // and announce a load that never starts.
  if (!webkit_web_view_can_go_back(web_view())) return;
  PrepareLoad();
  webkit_web_view_go_back(web_view());
}

void EngineView::GoForward() {
  if (!webkit_web_view_can_go_forward(web_view())) return;
  PrepareLoad();
  webkit_web_view_go_forward(web_view());
}

void EngineView::Reload() {
  PrepareLoad();
  webkit_web_view_reload(web_view());
}

void EngineView::StopLoad() {
  // Stopping closes a waiting dialog but announces no load.
  events_->CloseDialog();
  webkit_web_view_stop_loading(web_view());
}

void EngineView::SetZoom(double zoom) { webkit_web_view_set_zoom_level(web_view(), zoom); }

void EngineView::RunEditingCommand(const char* command) {
  webkit_web_view_execute_editing_command(web_view(), command);
}

void EngineView::PasteAsTyped() {
  const std::string text = ClipboardText();
  // An empty clipboard inserts nothing; the text goes as a C string, so it ends at any NUL byte.
  if (text.empty()) return;
  webkit_web_view_execute_editing_command_with_argument(web_view(), "InsertText", text.c_str());
}

void EngineView::Resize(int width, int height) {
  popup_->Dismiss();
  view_->Resize(width, height);
}

void EngineView::SetLook(const ViewLook& look) {
  view_->SetBackground(look.background);
  // The popup draws at the scale it was opened at.
  if (look.scale != view_->scale()) popup_->Dismiss();
  // Must follow the comparison above, since it replaces the scale compared against.
  view_->SetScale(look.scale);
}

void EngineView::OnFrame(const void* pixels, int width, int height) {
  if (muted_) return;
  // An open select popup is drawn into the frame.
  const void* shown = popup_ ? popup_->Compose(pixels, width, height) : pixels;
  owner_->OnViewFrame(FramePixels{static_cast<const std::uint8_t*>(shown), width, height});
}

void EngineView::OnRendererGone(WebKitWebProcessTerminationReason reason) {
  if (muted_) return;
  // Events hear the reason first; PageGone then ends requests and queries, and scripts and windows
  // are told last.
  events_->RendererGone(reason);
  files_->Cancel();
  PageGone();
  scripts_->RendererGone();
  windows_->RendererGone();
}

void EngineView::PageGone() {
  // Also reached through the page-gone hook given to events_, not only when the renderer ends.
  EndResourceRequestsOf(id_);
  menus_->Forget();
  messages_->DropWaiting();
  queries_->CancelAll();
}

bool EngineView::SendToRenderer(const std::string& name, const std::vector<MessageValue>& values,
                                std::string& error) {
  // Short-circuits: a muted view returns false with `error` untouched, and an invalid name fails
  // before anything is queued.
  return !muted_ && IsValidMessageName(name.c_str(), error) && sends_->Queue(name, values, error);
}

void EngineView::SendValues(const char* name, const std::vector<MessageValue>& values) {
  std::string error;
  // The router's answers have no caller to fail back to, so a failure is only logged.
  if (!sends_->Queue(name, values, error)) {
    Log("message %s to the renderer not sent: %s", name, error.c_str());
  }
}

void EngineView::Send(const char* name, GVariant* parameters, GUnixFDList* files) {
  WebKitUserMessage* message =
      g_unix_fd_list_get_length(files) > 0
          ? webkit_user_message_new_with_fd_list(name, parameters, files)
          : webkit_user_message_new(name, parameters);
  webkit_web_view_send_message_to_page(view_->web_view(), message, nullptr, nullptr, nullptr);
}

void EngineView::OnUserMessage(WebKitUserMessage* user_message, MessageFiles files) {
  // The engine's own notices come in order with WebKit's requests, and go no further.
  if (windows_ && windows_->OnRendererMessage(user_message)) return;
  if (files_ && files_->OnRendererMessage(user_message)) return;
  if (downloads_ && downloads_->OnRendererMessage(user_message)) return;
  if (menus_ && menus_->OnRendererMessage(user_message)) return;
  if (g_strcmp0(webkit_user_message_get_name(user_message), kPasteAsTyped) == 0) {
    // The paste notice is consumed even when muted, when input() is null.
    if (input()) PasteAsTyped();
    return;
  }
  messages_->Receive(webkit_user_message_get_name(user_message),
                     webkit_user_message_get_parameters(user_message), std::move(files));
}

void EngineView::OnRendererMessage(CefRefPtr<CefProcessMessage> message) {
  if (muted_) return;
  // Queries, then events, then the owner, which is handed the message itself.
  queries_->OnMessage(*message);
  events_->OnRendererMessage(message->GetName().ToString(), *message->GetArgumentList());
  owner_->OnViewRendererMessage(std::move(message));
}

}  // namespace engine
