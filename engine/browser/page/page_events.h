// What one view's page does, as the host hears it: loads, address and title, cursor, script
// dialogs, and the page's notices relayed from its renderer. Everything goes to the browser's
// PageCalls, delivered in the next pump at the latest.
#pragma once

#include <wpe/webkit.h>

#include <cstdint>
#include <functional>
#include <string>

#include "cef_values.h"
#include "page_handlers.h"

namespace engine {

class PageEvents {
 public:
  struct Hooks {
    std::function<void()> main_frame_committed;      // a new document: its queries are gone
    std::function<bool(const std::string&)> refuses;  // the main frame may not go there
  };

  PageEvents(WebKitWebView* web_view, PageCalls& calls, Hooks hooks);
  // Closes an open dialog with the engine's default answer.
  ~PageEvents();
  PageEvents(const PageEvents&) = delete;
  PageEvents& operator=(const PageEvents&) = delete;

  // The view is asked to load an address: an older load failing now is no failure of the page's.
  void LoadRequested() { ++loads_requested_; }
  void RendererGone(WebKitWebProcessTerminationReason reason);
  // A main-frame navigation to `uri` was refused: reported as a blocked load of that address.
  void Refused(const std::string& uri);
  // A process message from the page's renderer: the focus notice becomes an event.
  void OnRendererMessage(const std::string& name, CefListValue& arguments);

  void AnswerDialog(bool accept, const std::string& text);
  // Closes an open dialog as unanswered (navigation, stop).
  void CloseDialog();

 private:
  static void LoadChanged(WebKitWebView* web_view, WebKitLoadEvent event, gpointer self);
  static gboolean LoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                             gpointer self);
  static void ResourceLoadStarted(WebKitWebView* web_view, WebKitWebResource* resource,
                                  WebKitURIRequest* request, gpointer self);
  static void UriChanged(WebKitWebView* web_view, GParamSpec*, gpointer self);
  static void TitleChanged(WebKitWebView* web_view, GParamSpec*, gpointer self);
  static void MouseTargetChanged(WebKitWebView*, WebKitHitTestResult* hit, guint, gpointer self);
  static gboolean ScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self);
  static void ConsoleMessage(WebKitUserContentManager*, WebKitJavascriptResult* message,
                             gpointer self);

  void Add(PageEventType type, std::int64_t value, std::string text);
  void LoadStarted(const std::string& uri);
  // Reports the start of the load under way, if not done yet, at the address known for it.
  void ReportStart();
  // Stops the main frame's load under way when it goes where it may not: true when it did.
  bool RefuseLoad(const gchar* uri);
  void LoadCommitted(const std::string& uri);
  void LoadFinished();
  // Reports the view's address when it differs from the one reported last.
  void SettleUri();
  // A load was asked for since the one under way started: WebKit's address is that one's.
  bool Superseded() const { return loads_requested_ != loads_requested_at_start_; }

  WebKitWebView* const web_view_;
  PageCalls& calls_;
  const Hooks hooks_;
  // The load under way, or the last one: every event about it names its own address, which
  // WebKit's moves on from as soon as a newer load is asked for.
  std::string load_uri_;
  std::int64_t load_status_ = 0;  // its HTTP status, known once committed
  bool load_failed_ = false;  // its end is no "finished"
  bool error_page_ = false;   // the load under way shows WebKit's page about a failure
  std::string failed_uri_;    // the address whose failure WebKit is about to show
  std::uint64_t loads_requested_ = 0;
  std::uint64_t loads_requested_at_start_ = 0;  // of them, those before the load under way began
  // From a load's start until its document (or the page about its failure) commits, WebKit's
  // address swings between the old page, the failed one and the new: only where it ends is told.
  bool holding_uri_ = false;
  // The load under way started and is not reported yet: at the start of a load the page began,
  // WebKit's address is still the old page's, and the request of its main resource, which comes
  // next, tells where it goes.
  bool start_pending_ = false;
  std::string reported_uri_;
  std::string cursor_ = "default";
  bool console_dropping_ = false;  // the relay world's last post told of dropped lines
  WebKitScriptDialog* dialog_ = nullptr;  // the open dialog, referenced
};

}  // namespace engine
