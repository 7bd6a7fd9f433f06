#include "engine_page.h"

#include <glib.h>

#include "engine.h"
#include "engine_context.h"

namespace engine {

void AnswerPageQuery(std::int64_t id, bool success, int code, std::string_view text) {
  EngineView* view = Engine::RunningMainView();
  QueryRouter* queries = view ? view->queries() : nullptr;
  if (!queries) return;
  ScopedEngineContext scope;
  queries->Answer(id, success, code, text);
}

const PageQuerySender* FindPageQuerySender(std::int64_t id) {
  EngineView* view = Engine::RunningMainView();
  QueryRouter* queries = view ? view->queries() : nullptr;
  return queries ? queries->Sender(id) : nullptr;
}

std::int64_t EvaluatePageScript(const std::string& script) {
  EngineView* view = Engine::RunningMainView();
  ScriptRunner* scripts = view ? view->scripts() : nullptr;
  if (!scripts || !g_utf8_validate(script.data(), gssize(script.size()), nullptr)) return 0;
  ScopedEngineContext scope;
  return scripts->Run(script);
}

void AnswerScriptDialog(bool accept, const std::string& text) {
  EngineView* view = Engine::RunningMainView();
  PageEvents* events = view ? view->events() : nullptr;
  if (!events) return;
  ScopedEngineContext scope;
  events->AnswerDialog(accept, g_utf8_validate(text.data(), gssize(text.size()), nullptr) ? text : "");
}

}  // namespace engine
