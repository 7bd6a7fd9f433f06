// What the browser side hears of a page's notices.
#pragma once

namespace engine {

// The helper's focus notice, a process message: one bool, true when the focused element takes
// text.
constexpr char kFocusNotice[] = "ClientRenderer.FocusedNodeChanged";

// Console messages and dialog texts reach the host cut to this many bytes.
constexpr unsigned kMaxConsoleBytes = 64 * 1024;
constexpr unsigned kMaxDialogBytes = 64 * 1024;

}  // namespace engine
