#include "query_router.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "log.h"
#include "message_codec.h"
#include "query_sender.h"
#include "web_origin.h"

namespace engine {
namespace {

// The renderer side's message names and its marker for "every query of the context".
constexpr char kQueryMessage[] = "cefQueryMsg";
constexpr char kCancelMessage[] = "cefQueryCancelMsg";
constexpr int kAllRequests = -1;

std::int64_t next_query_id = 1;

}  // namespace

QueryRouter::QueryRouter(Send send, PageCalls& calls) : send_(std::move(send)), calls_(calls) {}

bool QueryRouter::Holds(std::int64_t id) const { return pending_.count(id) != 0; }

bool QueryRouter::OnMessage(CefProcessMessage& message) {
  const CefString name = message.GetName();
  CefListValue& arguments = *message.GetArgumentList();
  if (name == kQuerySenderMessage) {
    SenderAnnounced(arguments);
  } else if (name == kQueryMessage) {
    NewQuery(arguments);
  } else if (name == kCancelMessage) {
    if (arguments.GetType(0) == VTYPE_INT && arguments.GetType(1) == VTYPE_INT) {
      PageCancelled(arguments.GetInt(0), arguments.GetInt(1));
    }
  } else {
    return false;
  }
  return true;
}

// The renderer reads the origin from WebKit, never from the page; one of any other form is a
// renderer gone wrong, and the host must not be shown it.
void QueryRouter::SenderAnnounced(CefListValue& arguments) {
  announced_.reset();
  if (arguments.GetSize() != 4 || arguments.GetType(0) != VTYPE_INT ||
      arguments.GetType(1) != VTYPE_INT || arguments.GetType(2) != VTYPE_STRING ||
      arguments.GetType(3) != VTYPE_BOOL) {
    return;
  }
  std::string origin = arguments.GetString(2).ToString();
  if (!IsSerializedOrigin(origin)) {
    Log("a query's sender from the renderer is no origin; the query is dropped");
    return;
  }
  announced_ = Announced{arguments.GetInt(0), arguments.GetInt(1),
                         PageQuerySender{std::move(origin), arguments.GetBool(3)}};
}

void QueryRouter::NewQuery(CefListValue& arguments) {
  std::optional<Announced> announced = std::exchange(announced_, std::nullopt);
  if (arguments.GetSize() != 4 || arguments.GetType(0) != VTYPE_INT ||
      arguments.GetType(1) != VTYPE_INT || arguments.GetType(2) != VTYPE_STRING ||
      arguments.GetType(3) != VTYPE_BOOL) {
    return;
  }
  const int context_id = arguments.GetInt(0);
  const int request_id = arguments.GetInt(1);
  // The host is told who asks, so a query nobody vouched for is a renderer gone wrong.
  if (!announced || announced->context_id != context_id || announced->request_id != request_id) {
    Log("a query came without its sender from the renderer; dropped");
    return;
  }
  // Without a handler the query stays pending in the page, as if nobody listened.
  if (!calls_.HasQueryHandler()) return;
  // A cancellation waiting for the host still counts: a page that asks and cancels without end
  // cannot fill the host's queue.
  if (pending_.size() + calls_.CancellationsWaiting() >= kMaxPending) {
    Reply(context_id, request_id, false, kTooManyCode, kTooManyMessage);
    return;
  }
  const std::int64_t id = next_query_id++;
  const bool persistent = arguments.GetBool(3);
  pending_[id] = Pending{context_id, request_id, persistent, std::move(announced->sender)};
  calls_.Add(PageQuery{id, arguments.GetString(2).ToSharedString(), persistent});
}

void QueryRouter::PageCancelled(int context_id, int request_id) {
  for (auto query = pending_.begin(); query != pending_.end();) {
    const Pending& pending = query->second;
    if (pending.context_id == context_id &&
        (request_id == kAllRequests || pending.request_id == request_id)) {
      calls_.Add(PageEvent{PageEventType::kQueryCanceled, query->first, {}});
      query = pending_.erase(query);
    } else {
      ++query;
    }
  }
}

void QueryRouter::CancelAll() {
  for (const auto& query : pending_) {
    calls_.Add(PageEvent{PageEventType::kQueryCanceled, query.first, {}});
  }
  pending_.clear();
}

const PageQuerySender* QueryRouter::Sender(std::int64_t id) const {
  const auto query = pending_.find(id);
  return query == pending_.end() ? nullptr : &query->second.sender;
}

void QueryRouter::Answer(std::int64_t id, bool success, int code, std::string_view text) {
  const auto query = pending_.find(id);
  if (query == pending_.end()) return;
  const Pending pending = query->second;
  const bool too_large = text.size() > kMaxTextBytes;
  if (too_large || !success || !pending.persistent) pending_.erase(query);
  if (too_large) {
    Reply(pending.context_id, pending.request_id, false, kTooLargeCode, kTooLargeMessage);
  } else {
    Reply(pending.context_id, pending.request_id, success, code, text);
  }
}

// The host's text goes into the message as it is, and is checked as UTF-8 by the renderer that
// reads it.
void QueryRouter::Reply(int context_id, int request_id, bool success, int code,
                        std::string_view text) {
  if (success) {
    send_(kQueryMessage, {context_id, request_id, true, text});
  } else {
    send_(kQueryMessage, {context_id, request_id, false, code, text});
  }
}

}  // namespace engine
