// Host and page talk: answering page queries, hearing page events, running script in the page and
// answering its dialogs.
#include <functional>
#include <string>
#include <string_view>

#include "engine_page.h"
#include "engine_thread.h"
#include "quorvane.h"

namespace {

// EventHandler hands event.type to the host as a plain integer, which only works while these
// numbers stay equal.
static_assert(QUORV_EVENT_LOAD_STARTED == int(engine::PageEventType::kLoadStarted) &&
                  QUORV_EVENT_RENDERER_GONE == int(engine::PageEventType::kRendererGone) &&
                  QUORV_EVENT_PERMISSION == int(engine::PageEventType::kPermission) &&
                  QUORV_EVENT_CONTEXT_MENU == int(engine::PageEventType::kContextMenu),
              "the event numbers are the engine's");
// Keeps the load failure kinds equal, so a failure value can be handed on without translation.
static_assert(QUORV_LOAD_FAILED_NAME == int(engine::LoadFailure::kNameNotResolved) &&
                  QUORV_LOAD_FAILED_OTHER == int(engine::LoadFailure::kOther),
              "the load failure kinds are the engine's");

// The error code and message a query is failed with when its request holds a NUL.
constexpr int32_t kNulCode = 400;
constexpr char kNulMessage[] = "Request contains a NUL character";

// Turns a null C string into an empty view, so responses, error messages and dialog texts are
// never null.
std::string_view Text(const char* text) { return text ? text : ""; }

// The engine's handler that hands queries to `callback`; none without one.
std::function<void(const engine::PageQuery&)> QueryHandler(QUORV_QueryCallback callback,
                                                           void* user) {
  // A null callback gives an empty function, and the engine is handed no handler at all.
  if (!callback) return nullptr;
  // Callback and user are captured by value, so the handler keeps the host's pointer for as long
  // as the engine keeps it.
  return [callback, user](const engine::PageQuery& query) {
    // A C string ends at the first NUL: such a request could only reach the host cut short.
    if (query.request->find('\0') != std::string::npos) {
      engine::AnswerPageQuery(query.id, false, kNulCode, kNulMessage);
      return;
    }
    // The request's text goes out as a C string, and the persistent flag as 1 or 0.
    callback(query.id, query.request->c_str(), query.persistent ? 1 : 0, user);
  };
}

// The engine's handler that hands events to `callback`; none without one.
std::function<void(const engine::PageEvent&)> EventHandler(QUORV_EventCallback callback,
                                                           void* user) {
  if (!callback) return nullptr;
  return [callback, user](const engine::PageEvent& event) {
    // The event's text goes out as a C string, which is empty when the event carries none.
    callback(int32_t(event.type), event.value, event.text.c_str(), user);
  };
}

}  // namespace

// The main-view setters claim the engine thread, while the per-view setters below only check it.
void QUORV_SetQueryCallback(QUORV_QueryCallback callback, void* user) {
  if (!engine::ClaimEngineThread("QUORV_SetQueryCallback")) return;
  engine::SetPageQueryHandler(QueryHandler(callback, user));
}

void QUORV_ViewSetQueryCallback(int32_t view, QUORV_QueryCallback callback, void* user) {
  if (!engine::OnEngineThread("QUORV_ViewSetQueryCallback")) return;
  engine::SetViewPageQueryHandler(view, QueryHandler(callback, user));
}

// A success carries error code 0, and a null response is answered with empty text.
void QUORV_QuerySuccess(int64_t query, const char* response) {
  if (!engine::OnEngineThread("QUORV_QuerySuccess")) return;
  engine::AnswerPageQuery(query, true, 0, Text(response));
}

// The host's error code and message go back to the page as given, a null message as empty.
void QUORV_QueryFailure(int64_t query, int32_t error_code, const char* error_message) {
  if (!engine::OnEngineThread("QUORV_QueryFailure")) return;
  engine::AnswerPageQuery(query, false, error_code, Text(error_message));
}

// Points into the engine's record of the sender; nullptr for an unknown query or a call from the
// wrong thread.
const char* QUORV_QueryOrigin(int64_t query) {
  if (!engine::OnEngineThread("QUORV_QueryOrigin")) return nullptr;
  const engine::PageQuerySender* sender = engine::FindPageQuerySender(query);
  return sender ? sender->origin.c_str() : nullptr;
}

// Gives 1 for the main frame, 0 for any other frame, and -1 for an unknown query or the wrong
// thread.
int32_t QUORV_QueryFromMainFrame(int64_t query) {
  if (!engine::OnEngineThread("QUORV_QueryFromMainFrame")) return -1;
  const engine::PageQuerySender* sender = engine::FindPageQuerySender(query);
  return sender ? (sender->main_frame ? 1 : 0) : -1;
}

void QUORV_SetEventCallback(QUORV_EventCallback callback, void* user) {
  if (!engine::ClaimEngineThread("QUORV_SetEventCallback")) return;
  engine::SetPageEventHandler(EventHandler(callback, user));
}

void QUORV_ViewSetEventCallback(int32_t view, QUORV_EventCallback callback, void* user) {
  if (!engine::OnEngineThread("QUORV_ViewSetEventCallback")) return;
  engine::SetViewPageEventHandler(view, EventHandler(callback, user));
}

// Returns 0 on the wrong thread or for a null script, otherwise whatever number the engine gives
// for the evaluation.
int64_t QUORV_EvaluateScript(const char* script) {
  if (!engine::OnEngineThread("QUORV_EvaluateScript") || !script) return 0;
  return engine::EvaluatePageScript(script);
}

int64_t QUORV_ViewEvaluateScript(int32_t view, const char* script) {
  if (!engine::OnEngineThread("QUORV_ViewEvaluateScript") || !script) return 0;
  return engine::EvaluateViewScript(view, script);
}

// Any nonzero accept value accepts the dialog; null text is sent as an empty string.
void QUORV_AnswerDialog(int32_t accept, const char* text) {
  if (!engine::OnEngineThread("QUORV_AnswerDialog")) return;
  engine::AnswerScriptDialog(accept != 0, std::string(Text(text)));
}

void QUORV_ViewAnswerDialog(int32_t view, int32_t accept, const char* text) {
  if (!engine::OnEngineThread("QUORV_ViewAnswerDialog")) return;
  engine::AnswerViewDialog(view, accept != 0, std::string(Text(text)));
}
