/*
 * Decides which loads of one view become downloads. DecidePolicy turns a response WebKit cannot
 * show into a download. It does the same for a link click's navigation when the last link noted by
 * OnRendererMessage is a download link to that same address. TakeDownloadLink moves that note into
 * downloads_, where TakeLinkName later finds its name by address. The pending note in clicked_ is
 * dropped on every take and whenever the main frame commits a load.
 */
#include "download_requests.h"

#include "engine_messages.h"

namespace engine {
namespace {

// Download links beyond this many that have not started, oldest first, are forgotten: a page
// that clicks without end must not grow the host's memory.
constexpr std::size_t kMaxLinks = 16;

}  // namespace

DownloadRequests::DownloadRequests(WebKitWebView* web_view) : web_view_(web_view) {
  // The handlers get this object as their data, so the destructor disconnects them before the
  // object goes.
  g_signal_connect(web_view, "decide-policy", G_CALLBACK(DecidePolicy), this);
  g_signal_connect(web_view, "load-changed", G_CALLBACK(LoadChanged), this);
}

DownloadRequests::~DownloadRequests() { g_signal_handlers_disconnect_by_data(web_view_, this); }

bool DownloadRequests::OnRendererMessage(WebKitUserMessage* message) {
  if (g_strcmp0(webkit_user_message_get_name(message), kLinkClicked) != 0) return false;
  GVariant* parameters = webkit_user_message_get_parameters(message);
  // A message with the right name but the wrong shape is still claimed, and then ignored.
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sbs)"))) return true;
  const gchar* address = nullptr;
  gboolean download = FALSE;
  const gchar* name = nullptr;
  g_variant_get(parameters, "(&sb&s)", &address, &download, &name);
  // An overlong address or name also clears the older note, so a previous link cannot be matched
  // by this click's navigation.
  if (std::char_traits<char>::length(address) > kMaxNotedAddressBytes ||
      std::char_traits<char>::length(name) > kMaxNotedAddressBytes) {
    clicked_.reset();
    return true;
  }
  clicked_ = Link{address, download != FALSE, name};
  return true;
}

std::string DownloadRequests::TakeLinkName(const std::string& uri) {
  for (auto link = downloads_.begin(); link != downloads_.end(); ++link) {
    // The first waiting link with that address gives up its name and is removed. A second download
    // of the same address then finds another note or none.
    if (link->address == uri) {
      std::string name = std::move(link->name);
      downloads_.erase(link);
      return name;
    }
  }
  return {};
}

bool DownloadRequests::TakeDownloadLink(const std::string& address) {
  std::optional<Link> clicked = std::move(clicked_);
  // Moving out of the optional leaves it engaged, so it is reset here. The note is used up whether
  // it matches or not.
  clicked_.reset();
  if (!clicked || !clicked->download || clicked->address != address) return false;
  downloads_.push_back(std::move(*clicked));
  // Past kMaxLinks (16) waiting links, the oldest goes.
  if (downloads_.size() > kMaxLinks) downloads_.pop_front();
  return true;
}

gboolean DownloadRequests::DecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                        WebKitPolicyDecisionType type, gpointer data) {
  auto* self = static_cast<DownloadRequests*>(data);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    // Returning FALSE leaves the decision to WebKit's default handling.
    if (webkit_response_policy_decision_is_mime_type_supported(response)) return FALSE;
    webkit_policy_decision_download(decision);
    return TRUE;
  }
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  if (webkit_navigation_action_get_navigation_type(action) != WEBKIT_NAVIGATION_TYPE_LINK_CLICKED) {
    return FALSE;
  }
  const gchar* target = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // A navigation to some other address still loses the note, since TakeDownloadLink clears it
  // before comparing.
  if (!target || !self->TakeDownloadLink(target)) return FALSE;
  webkit_policy_decision_download(decision);
  return TRUE;
}

void DownloadRequests::LoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  // A new main-frame document ends the click's chance to navigate, so its note must not match a
  // later navigation.
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<DownloadRequests*>(data)->clicked_.reset();
}

}  // namespace engine
