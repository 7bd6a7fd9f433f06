// Who sent a page's query: the message the renderer side of the query bridge sends just before
// each "cefQueryMsg" it sends, in the same ordered stream of process messages.
#pragma once

namespace engine {

// Arguments: 0 int context id, 1 int request id (those of the query that follows), 2 string the
// calling frame's origin ("scheme://host[:port]", or "null" when opaque), 3 bool true for the
// main frame. Read by the renderer from WebKit's record of the frame, never from the page.
constexpr char kQuerySenderMessage[] = "Quorvane.QuerySender";

}  // namespace engine
