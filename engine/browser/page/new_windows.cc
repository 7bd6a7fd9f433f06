#include "new_windows.h"

#include "engine_messages.h"

namespace engine {
namespace {

// Notes beyond this many, oldest first, are dropped: a page that clicks links without end must
// not grow the host's memory.
constexpr std::size_t kMaxNotes = 16;

std::string SchemeOf(const std::string& uri) {
  const std::size_t colon = uri.find(':');
  return colon == std::string::npos ? std::string() : uri.substr(0, colon);
}

// A page may send the view to the web; a javascript: address would run in the page the view shows
// now, and a file: or data: one would leave the web for what the page itself may not open.
bool MayOpen(const std::string& uri, const char* current) {
  const std::string scheme = SchemeOf(uri);
  if (scheme == "http" || scheme == "https") return true;
  return scheme != "javascript" && current && scheme == SchemeOf(current);
}

// The address without its query and fragment: what a form's action and its submission share.
std::string WithoutQuery(const std::string& uri) { return uri.substr(0, uri.find_first_of("?#")); }

}  // namespace

NewWindows::NewWindows(WebKitWebView* web_view, PageCalls& calls,
                       std::function<void(const std::string&)> open)
    : web_view_(web_view), calls_(calls), open_(std::move(open)) {
  // A page may open windows without a click, as it may navigate without one: the attempt reaches
  // the host either way.
  webkit_settings_set_javascript_can_open_windows_automatically(
      webkit_web_view_get_settings(web_view), TRUE);
  g_signal_connect(web_view, "create", G_CALLBACK(Create), this);
  g_signal_connect(web_view, "decide-policy", G_CALLBACK(DecidePolicy), this);
  g_signal_connect(web_view, "load-changed", G_CALLBACK(LoadChanged), this);
}

NewWindows::~NewWindows() { g_signal_handlers_disconnect_by_data(web_view_, this); }

bool NewWindows::OnRendererMessage(WebKitUserMessage* message) {
  const char* name = webkit_user_message_get_name(message);
  GVariant* parameters = webkit_user_message_get_parameters(message);
  if (g_strcmp0(name, kMainFrameOpens) == 0) {
    main_frame_opens_ = true;
  } else if (g_strcmp0(name, kMainFrameOpened) == 0) {
    main_frame_opens_ = false;
  } else if (g_strcmp0(name, kMainFrameFollows) == 0) {
    if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sb)"))) return true;
    const gchar* address = nullptr;
    gboolean form = FALSE;
    g_variant_get(parameters, "(&sb)", &address, &form);
    if (std::char_traits<char>::length(address) > kMaxNotedAddressBytes) return true;
    notes_.push_back(Note{address, form != FALSE});
    if (notes_.size() > kMaxNotes) notes_.pop_front();
  } else {
    return false;
  }
  return true;
}

void NewWindows::RendererGone() { Forget(); }

// window.open: WebKit asks for the window at once, without a policy decision.
WebKitWebView* NewWindows::Create(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
  auto* self = static_cast<NewWindows*>(data);
  const gchar* target = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const bool vouched = self->main_frame_opens_;
  self->main_frame_opens_ = false;
  self->Request(target ? target : "", vouched);
  return nullptr;
}

// A link or form with a target asks here first; ignored, it never comes to "create".
gboolean NewWindows::DecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                  WebKitPolicyDecisionType type, gpointer data) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) return FALSE;
  auto* self = static_cast<NewWindows*>(data);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const gchar* target = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string address = target ? target : "";
  webkit_policy_decision_ignore(decision);
  self->Request(address, self->TakeNote(address));
  return TRUE;
}

void NewWindows::LoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<NewWindows*>(self)->Forget();
}

bool NewWindows::TakeNote(const std::string& address) {
  for (auto note = notes_.begin(); note != notes_.end(); ++note) {
    const bool matches = note->form ? WithoutQuery(note->address) == WithoutQuery(address)
                                    : note->address == address;
    if (matches) {
      notes_.erase(note);
      return true;
    }
  }
  return false;
}

void NewWindows::Request(const std::string& address, bool vouched) {
  const bool follow = vouched && MayOpen(address, webkit_web_view_get_uri(web_view_));
  calls_.Add(PageEvent{PageEventType::kNewWindow, follow ? 1 : 0, address});
  if (follow) open_later_.Start(0, [this, address] { open_(address); });
}

void NewWindows::Forget() {
  main_frame_opens_ = false;
  notes_.clear();
}

}  // namespace engine
