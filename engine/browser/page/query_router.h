// The browser side of the query bridge: gives every query of page script a process-wide id,
// hands it to the host, carries the host's answers back to the renderer, and ends queries that
// the page cancels or that lose their page.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "cef_process_message.h"
#include "message_codec.h"
#include "page_handlers.h"

namespace engine {

class QueryRouter {
 public:
  // At most this many queries are pending at once, counting those whose cancellation has not
  // reached the host yet; the page's next query fails at once with kTooManyCode and
  // kTooManyMessage, and never reaches the host.
  static constexpr std::size_t kMaxPending = 1024;
  static constexpr int kTooManyCode = 429;
  static constexpr char kTooManyMessage[] = "Too many pending queries";
  static constexpr int kTooLargeCode = 413;
  static constexpr char kTooLargeMessage[] = "Response too large";

  // `send` carries a message to the renderer; new queries and cancellations go to `calls`.
  using Send = std::function<void(const char* name, const std::vector<MessageValue>& values)>;
  QueryRouter(Send send, PageCalls& calls);
  QueryRouter(const QueryRouter&) = delete;
  QueryRouter& operator=(const QueryRouter&) = delete;

  // Whether the query `id` is pending here.
  bool Holds(std::int64_t id) const;

  // A message from the renderer: true when it was the bridge's.
  bool OnMessage(CefProcessMessage& message);
  // The host's answer; see AnswerPageQuery.
  void Answer(std::int64_t id, bool success, int code, std::string_view text);
  // The page went (navigation, renderer gone): every pending query ends, each with an event.
  void CancelAll();
  // The view goes with its page: every pending query ends, and nobody is told.
  void Forget() { pending_.clear(); }
  // Who sent a pending query, or null: valid until the query ends.
  const PageQuerySender* Sender(std::int64_t id) const;

 private:
  struct Pending {
    int context_id;  // the renderer's ids of the query
    int request_id;
    bool persistent;
    PageQuerySender sender;
  };

  // The sender of the query that comes next, announced just before it.
  struct Announced {
    int context_id;
    int request_id;
    PageQuerySender sender;
  };

  void SenderAnnounced(CefListValue& arguments);
  void NewQuery(CefListValue& arguments);
  void PageCancelled(int context_id, int request_id);
  void Reply(int context_id, int request_id, bool success, int code, std::string_view text);

  const Send send_;
  PageCalls& calls_;
  std::map<std::int64_t, Pending> pending_;  // by id
  std::optional<Announced> announced_;
};

}  // namespace engine
