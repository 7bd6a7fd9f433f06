// The host's process-wide page handlers, and the queue that hands them what the page did from
// inside the engine's work.
#pragma once

#include <cstddef>
#include <deque>
#include <variant>

#include "engine_page.h"

namespace engine {

// True when the host set an event handler: dialogs then wait for its answer.
bool HasPageEventHandler();
// True when the host set a query handler: queries are then handed to it.
bool HasPageQueryHandler();

// What happened in one browser, in order, until CefDoMessageLoopWork hands it to the handlers.
class PageCalls {
 public:
  // Events beyond this many waiting are dropped (one log line a run of drops): a page that floods
  // the console must not make the host's memory grow. Queries are bounded where they are made.
  static constexpr std::size_t kMaxWaitingEvents = 4096;

  void Add(PageEvent event);
  void Add(PageQuery query);
  // Calls the handlers with what was waiting when called; what they cause waits for the next
  // pump. A handler may stop the engine; the calls then stop once `stopped` tells so.
  template <class Stopped>
  void Deliver(Stopped stopped);

 private:
  void DeliverOne(const std::variant<PageEvent, PageQuery>& call);

  std::deque<std::variant<PageEvent, PageQuery>> waiting_;
  std::size_t events_waiting_ = 0;
  bool dropping_ = false;
};

template <class Stopped>
void PageCalls::Deliver(Stopped stopped) {
  for (std::size_t count = waiting_.size(); count > 0 && !waiting_.empty() && !stopped(); --count) {
    const std::variant<PageEvent, PageQuery> call = std::move(waiting_.front());
    waiting_.pop_front();
    if (std::holds_alternative<PageEvent>(call)) --events_waiting_;
    DeliverOne(call);
  }
  dropping_ = false;
}

}  // namespace engine
