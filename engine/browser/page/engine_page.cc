/*
 * Carries the host's page calls to the running engine's views. Each call finds its view, or the
 * view holding a query id, and returns quietly (or 0, or null) when there is no running engine, no
 * such view or no handler object. Query answers, scripts and dialog answers run inside a
 * ScopedEngineContext.
 */
#include "engine_page.h"

#include <glib.h>

#include "engine.h"
#include "engine_context.h"

namespace engine {
namespace {

// The router of the running engine's view that holds the pending query `id`, whichever view it
// is: query ids are unique in the process, so an answer needs no view.
QueryRouter* Owning(std::int64_t id) {
  // Every view is searched in turn, and the first whose router holds the id wins.
  Engine* running = Engine::Get();
  if (!running) return nullptr;
  for (ViewId view : running->ViewIds()) {
    EngineView* found = running->FindView(view);
    QueryRouter* queries = found ? found->queries() : nullptr;
    if (queries && queries->Holds(id)) return queries;
  }
  return nullptr;
}

bool IsUtf8(const std::string& text) {
  return g_utf8_validate(text.data(), gssize(text.size()), nullptr);
}

}  // namespace

void AnswerPageQuery(std::int64_t id, bool success, int code, std::string_view text) {
  QueryRouter* queries = Owning(id);
  if (!queries) return;
  ScopedEngineContext scope;
  queries->Answer(id, success, code, text);
}

const PageQuerySender* FindPageQuerySender(std::int64_t id) {
  QueryRouter* queries = Owning(id);
  return queries ? queries->Sender(id) : nullptr;
}

void SetViewPageEventHandler(ViewId view, std::function<void(const PageEvent&)> handler) {
  if (EngineView* found = Engine::RunningView(view)) found->SetPageEventHandler(std::move(handler));
}

void SetViewPageQueryHandler(ViewId view, std::function<void(const PageQuery&)> handler) {
  if (EngineView* found = Engine::RunningView(view)) found->SetPageQueryHandler(std::move(handler));
}

std::int64_t EvaluatePageScript(const std::string& script) {
  return EvaluateViewScript(MainView(), script);
}

std::int64_t EvaluateViewScript(ViewId view, const std::string& script) {
  EngineView* found = Engine::RunningView(view);
  ScriptRunner* scripts = found ? found->scripts() : nullptr;
  // Script text that is not valid UTF-8 is refused with 0, as is a view without a script runner.
  if (!scripts || !IsUtf8(script)) return 0;
  ScopedEngineContext scope;
  return scripts->Run(script);
}

void AnswerScriptDialog(bool accept, const std::string& text) {
  AnswerViewDialog(MainView(), accept, text);
}

void AnswerViewDialog(ViewId view, bool accept, const std::string& text) {
  EngineView* found = Engine::RunningView(view);
  PageEvents* events = found ? found->events() : nullptr;
  if (!events) return;
  ScopedEngineContext scope;
  // Text that is not valid UTF-8 is replaced by an empty string, but the accept or dismiss still
  // goes through.
  events->AnswerDialog(accept, IsUtf8(text) ? text : "");
}

}  // namespace engine
