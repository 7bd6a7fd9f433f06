// The host and the pages of the running engine's views talking beyond frames: page script's
// queries (cefQuery), page events, script run in the page, and script dialogs.
//
// The handlers set without a view are the main view's defaults: they may be set while no engine
// runs and stay in force for every main view, across restarts, until replaced (an empty function
// removes one). A view's own handlers (SetViewPage...Handler) take their place for that view
// only; a created view has none until given them. Handlers run on the engine's thread, inside
// CefDoMessageLoopWork, and may call anything, DestroyView of their own view and CefShutdown
// included.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine_views.h"

namespace engine {

// A query of page script. Ids are unique for the life of the process and count from 1.
struct PageQuery {
  std::int64_t id;
  // Untrusted text from the page, valid UTF-8; may hold NUL. Shared, never copied: it may be
  // megabytes.
  std::shared_ptr<const std::string> request;
  bool persistent;
};

// Without a handler, queries stay pending in the page. A query goes to the handler of the view
// whose page sent it.
void SetPageQueryHandler(std::function<void(const PageQuery&)> handler);

// The frame whose script sent a query, as its renderer knows it.
struct PageQuerySender {
  std::string origin;  // "scheme://host[:port]", or "null" when opaque
  bool main_frame;
};

// Who sent a pending query of any view; null for an id that is not pending. Valid until the query
// ends (answered with a failure, or with a success unless persistent; cancelled; its view
// destroyed; the engine stopped).
const PageQuerySender* FindPageQuerySender(std::int64_t id);

// Answers a pending query of any view: success with `text`, or failure with `code` and `text`. A
// success keeps a persistent query pending; anything else ends it. Nothing happens for an id that
// is not pending. A text over the bound of a process message ends the query with failure 413,
// "Response too large". Malformed UTF-8 reaches the page as U+FFFD.
void AnswerPageQuery(std::int64_t id, bool success, int code, std::string_view text);

// What the page did. The numbers are libQuorvane's QUORV_EVENT_* values.
enum class PageEventType : std::int32_t {
  kLoadStarted = 1,   // value 0, text: URL
  kLoadFinished,      // value: HTTP status or 0, text: URL
  kLoadFailed,        // value: a LoadFailure, text: the engine's message or a refused address
  kUrlChanged,        // text: URL
  kTitleChanged,      // text: title
  kFocusEditable,     // value 1 or 0
  kCursor,            // text: "default", "pointer" or "text"
  kConsole,           // value: 0 log, 1 warning, 2 error; text: message
  kQueryCanceled,     // value: query id
  kScriptResult,      // value: script id, text: JSON
  kScriptError,       // value: script id, text: message
  kDialog,            // value: 1 alert, 2 confirm, 3 prompt; text: message
  kNewWindow,         // value: 1 followed in the view, 0 not; text: URL
  kRendererGone,      // value: 1 crashed, 2 out of memory, 3 ended by the engine
  kPermission,        // value 0, text: what the page asked for and was denied
  kHistory,           // value: 1 the view can go back, plus 2 it can go forward
  kCaret,             // text: "x y width height" in view pixels
  kFileChooser,       // value: 1 several files, 0 one; text: the accept attribute
  kDownload,          // value: download id (unique in the process), text: URL; one of the next
                      // two follows (see the "download-directory" option, engine_frames.h)
  kDownloadFinished,  // value: download id, text: the saved path
  kDownloadFailed,    // value: download id, text: the reason
  kContextMenu,       // text: JSON of the point and what is under it
};

// What kind of failure ended a load: kLoadFailed's value, libQuorvane's QUORV_LOAD_FAILED_*.
enum class LoadFailure : std::int64_t {
  kNameNotResolved = 1,
  kConnectionFailed,  // refused, reset, timed out, unreachable
  kTls,               // the handshake or the certificate
  kBlocked,           // a port the engine refuses, or another of its policies
  kCancelled,
  kOther,
};

struct PageEvent {
  PageEventType type;
  std::int64_t value;
  std::string text;
};

// With a handler set, script dialogs wait for AnswerScriptDialog; without one, the engine's
// defaults answer them (alert returns, confirm is false, prompt is null).
void SetPageEventHandler(std::function<void(const PageEvent&)> handler);

// `view`'s own handlers. Given the main view, they change the current main view only, until it
// goes: setting a default does not undo them, and the next main view takes the defaults again.
// Nothing happens for an id that names no view.
void SetViewPageEventHandler(ViewId view, std::function<void(const PageEvent&)> handler);
void SetViewPageQueryHandler(ViewId view, std::function<void(const PageQuery&)> handler);

// Runs `script` in the main view's main frame's page world; its outcome arrives as one
// kScriptResult or kScriptError with the returned id, also when the page navigates or its renderer
// ends first (see QUORV_EvaluateScript). 0, and nothing runs, without a browser.
std::int64_t EvaluatePageScript(const std::string& script);
// As EvaluatePageScript, in `view`; script ids are unique in the process. 0 for an id that names
// no view.
std::int64_t EvaluateViewScript(ViewId view, const std::string& script);

// Answers the main view's open script dialog: `accept` for confirm, `text` the prompt's answer.
// Nothing when no dialog is open.
void AnswerScriptDialog(bool accept, const std::string& text);
// As AnswerScriptDialog, for `view`'s dialog only.
void AnswerViewDialog(ViewId view, bool accept, const std::string& text);

}  // namespace engine
