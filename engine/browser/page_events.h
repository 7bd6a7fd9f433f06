// What one view's page does, as the host hears it: loads, address and title, cursor, script
// dialogs, new windows, results of script the host ran, and the page's notices relayed from its
// renderer. Everything goes to the browser's PageCalls, delivered in the next pump at the latest.
#pragma once

#include <wpe/webkit.h>

#include <cstdint>
#include <functional>
#include <string>

#include "engine_timeout.h"
#include "gobject_ptr.h"
#include "cef_values.h"
#include "page_handlers.h"

namespace engine {

class PageEvents {
 public:
  struct Hooks {
    std::function<void()> main_frame_committed;      // a new document: its queries are gone
    std::function<void(const std::string&)> open;    // load this address in the view
  };

  PageEvents(WebKitWebView* web_view, PageCalls& calls, Hooks hooks);
  // Closes an open dialog with the engine's default answer and drops pending script results.
  ~PageEvents();
  PageEvents(const PageEvents&) = delete;
  PageEvents& operator=(const PageEvents&) = delete;

  // The view is asked to load `uri`: an older load failing now is no failure of the page's.
  void LoadRequested(const std::string& uri);
  void RendererGone(WebKitWebProcessTerminationReason reason);
  // A process message from the page's renderer: the focus notice becomes an event.
  void OnRendererMessage(const std::string& name, CefListValue& arguments);

  std::int64_t Evaluate(const std::string& script);
  void AnswerDialog(bool accept, const std::string& text);
  // Closes an open dialog as unanswered (navigation, stop).
  void CloseDialog();

 private:
  static void LoadChanged(WebKitWebView* web_view, WebKitLoadEvent event, gpointer self);
  static gboolean LoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                             gpointer self);
  static void UriChanged(WebKitWebView* web_view, GParamSpec*, gpointer self);
  static void TitleChanged(WebKitWebView* web_view, GParamSpec*, gpointer self);
  static void MouseTargetChanged(WebKitWebView*, WebKitHitTestResult* hit, guint, gpointer self);
  static gboolean ScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self);
  static WebKitWebView* CreateWindow(WebKitWebView* web_view, WebKitNavigationAction* action,
                                     gpointer self);
  static void ScriptFinished(GObject* web_view, GAsyncResult* result, gpointer pending);
  static void ConsoleMessage(WebKitUserContentManager*, WebKitJavascriptResult* message,
                             gpointer self);

  void Add(PageEventType type, std::int64_t value, std::string text);

  WebKitWebView* const web_view_;
  PageCalls& calls_;
  const Hooks hooks_;
  bool load_failed_ = false;  // the load under way failed: its end is no "finished"
  bool error_page_ = false;   // the load under way shows WebKit's page about a failure
  std::string failed_uri_;    // the address whose failure WebKit is about to show
  std::string requested_uri_;  // the address of the newest load asked for or started
  std::string cursor_ = "default";
  bool console_dropping_ = false;  // the relay world's last post told of dropped lines
  WebKitScriptDialog* dialog_ = nullptr;  // the open dialog, referenced
  const GObjectPtr<GCancellable> scripts_;
  EngineTimeout open_later_;
};

}  // namespace engine
