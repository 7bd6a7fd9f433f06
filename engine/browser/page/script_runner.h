// The browser side of the host's scripts: each goes to the page's renderer, which runs it in the
// main frame and replies once (engine/renderer/host_scripts.h). A script ends exactly once, with
// one event: its outcome, or an error when its page goes first (the main frame commits another
// document, the renderer ends). Destroying the runner, as a stop does, ends the scripts still
// pending without an event.
#pragma once

#include <wpe/webkit.h>

#include <cstdint>
#include <set>
#include <string>

#include "gobject_ptr.h"
#include "page_handlers.h"

namespace engine {

class ScriptRunner {
 public:
  ScriptRunner(WebKitWebView* web_view, PageCalls& calls);
  ~ScriptRunner();
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  // Sends `script` (UTF-8) to the page; its id, unique in the process, counts from 1.
  std::int64_t Run(const std::string& script);
  // The page's renderer ended: every pending script fails.
  void RendererGone();

 private:
  // A reply's outcome, read into its event.
  struct Checked {
    std::int64_t id;
    PageEventType type;
    std::string text;
    bool ok;
    int descriptor;  // the outcome's file, owned; -1 when the reply was malformed
    void Read();
  };

  static void Replied(GObject* web_view, GAsyncResult* result, gpointer sent);
  static void Deliver(GObject*, GAsyncResult* result, gpointer self);
  static void LoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  // The reply of a script that was pending: its event follows once the outcome is checked.
  void Check(std::int64_t id, WebKitUserMessage* reply);
  // Ends a pending script with its event; nothing for one that ended.
  void End(std::int64_t id, PageEventType type, std::string text);
  void EndAll(const char* message);

  WebKitWebView* const web_view_;
  PageCalls& calls_;
  const GObjectPtr<GCancellable> listening_;
  std::set<std::int64_t> pending_;
};

}  // namespace engine
