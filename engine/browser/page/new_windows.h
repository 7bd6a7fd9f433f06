// Which of a page's requests for a new window the view follows. One view shows everything, so a
// followed request loads its address in the view, on the next turn; WebKit never makes a window.
// Every request is reported (kNewWindow: value 1 followed, 0 not; text the address).
//
// Only the main frame's own requests are followed, and only to an http or https address or one of
// the scheme of the page shown (never javascript:). WebKit 2.38 does not say which frame asked,
// so the main frame's renderer tells (engine/renderer/window_notices.h), and whatever it does not
// vouch for is refused:
// - "create" (window.open) is followed between kMainFrameOpens and kMainFrameOpened, once;
// - a new-window policy decision (a link or form with a target) is followed when its address is
//   one the main document's link or form activation noted: a link's exactly, a form's up to the
//   query. Each note serves once and the notes go with the document.
#pragma once

#include <wpe/webkit.h>

#include <deque>
#include <functional>
#include <string>

#include "engine_timeout.h"
#include "page_handlers.h"

namespace engine {

class NewWindows {
 public:
  // `open` loads an address in the view.
  NewWindows(WebKitWebView* web_view, PageCalls& calls,
             std::function<void(const std::string&)> open);
  ~NewWindows();
  NewWindows(const NewWindows&) = delete;
  NewWindows& operator=(const NewWindows&) = delete;

  // A message of the page's renderer: true when it was one of the notices.
  bool OnRendererMessage(WebKitUserMessage* message);
  // The page's renderer ended: what it said is void.
  void RendererGone();

 private:
  struct Note {
    std::string address;
    bool form;
  };

  static WebKitWebView* Create(WebKitWebView* web_view, WebKitNavigationAction* action,
                               gpointer self);
  static gboolean DecidePolicy(WebKitWebView* web_view, WebKitPolicyDecision* decision,
                               WebKitPolicyDecisionType type, gpointer self);
  static void LoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  // Takes the note that vouches for `address`, if any.
  bool TakeNote(const std::string& address);
  // Reports the request and follows it when `vouched` and the address may be opened.
  void Request(const std::string& address, bool vouched);
  void Forget();

  WebKitWebView* const web_view_;
  PageCalls& calls_;
  const std::function<void(const std::string&)> open_;
  bool main_frame_opens_ = false;
  std::deque<Note> notes_;
  EngineTimeout open_later_;
};

}  // namespace engine
