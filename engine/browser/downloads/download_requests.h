// Which of a view's loads become downloads, beyond those WebKit makes itself (a response marked
// as an attachment):
// - a response the view cannot show (a type WebKit does not display), where WebKit would drop it;
// - a link with a download attribute. WPE 2.38 ignores the attribute (the link navigates), so an
//   isolated world of every frame tells of each link a click activates, with its download
//   attribute (engine/renderer/download_link_notices.h), and the link's navigation, which the
//   renderer asks for once the click is done, is turned into a download when the last link
//   clicked is a download link to that address. A page that prevents the click's default asks
//   for no navigation, and the next link clicked replaces its note. A note serves once and goes
//   with the main frame's document.
#pragma once

#include <wpe/webkit.h>

#include <deque>
#include <optional>
#include <string>

namespace engine {

class DownloadRequests {
 public:
  explicit DownloadRequests(WebKitWebView* web_view);
  ~DownloadRequests();
  DownloadRequests(const DownloadRequests&) = delete;
  DownloadRequests& operator=(const DownloadRequests&) = delete;

  // A message of the page's renderer: true when it was a download link's notice.
  bool OnRendererMessage(WebKitUserMessage* message);
  // The name the link that turned into a download of `uri` gave it, once; empty for none.
  std::string TakeLinkName(const std::string& uri);

 private:
  struct Link {
    std::string address;
    bool download;
    std::string name;
  };

  static gboolean DecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                               WebKitPolicyDecisionType type, gpointer self);
  static void LoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  // True when the last link clicked is a download link to `address`; it then waits, with its
  // name, for its download to start.
  bool TakeDownloadLink(const std::string& address);

  WebKitWebView* const web_view_;
  std::optional<Link> clicked_;  // the last link clicked, not yet navigated
  std::deque<Link> downloads_;   // navigated, turned into downloads, not yet started
};

}  // namespace engine
