#include "engine_page.h"

#include <glib.h>

#include "engine.h"
#include "engine_context.h"

namespace engine {

void AnswerPageQuery(std::int64_t id, bool success, int code, std::string_view text) {
  BrowserImpl* browser = Engine::RunningBrowser();
  QueryRouter* queries = browser ? browser->queries() : nullptr;
  if (!queries) return;
  ScopedEngineContext scope;
  queries->Answer(id, success, code, text);
}

const PageQuerySender* FindPageQuerySender(std::int64_t id) {
  BrowserImpl* browser = Engine::RunningBrowser();
  QueryRouter* queries = browser ? browser->queries() : nullptr;
  return queries ? queries->Sender(id) : nullptr;
}

std::int64_t EvaluatePageScript(const std::string& script) {
  BrowserImpl* browser = Engine::RunningBrowser();
  ScriptRunner* scripts = browser ? browser->scripts() : nullptr;
  if (!scripts || !g_utf8_validate(script.data(), gssize(script.size()), nullptr)) return 0;
  ScopedEngineContext scope;
  return scripts->Run(script);
}

void AnswerScriptDialog(bool accept, const std::string& text) {
  BrowserImpl* browser = Engine::RunningBrowser();
  PageEvents* events = browser ? browser->events() : nullptr;
  if (!events) return;
  ScopedEngineContext scope;
  events->AnswerDialog(accept, g_utf8_validate(text.data(), gssize(text.size()), nullptr) ? text : "");
}

}  // namespace engine
