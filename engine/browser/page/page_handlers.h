// The host's page handlers, and the queue that hands them what a view's page did from inside the
// engine's work.
#pragma once

#include <glib.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <variant>

#include "engine_page.h"

namespace engine {

// The handlers one view's page calls go to. An empty function is no handler.
struct PageHandlers {
  std::function<void(const PageEvent&)> event;
  std::function<void(const PageQuery&)> query;
};

// The main view's: what SetPageEventHandler and SetPageQueryHandler set, kept across restarts.
const PageHandlers& MainViewPageHandlers();

// What happened in one browser, in order, until CefDoMessageLoopWork hands it to the handlers.
//
// A host may pump seldom (while it loads a level) and a page may repeat some events without end,
// so what waits is kept bounded without losing what a host waits for:
// - script results, dialogs, loads, query cancellations, a renderer gone, and queries always wait;
// - console lines, new-window requests, permission requests and download starts wait up to a
//   bound each (count and bytes); beyond it they are dropped and counted, and standard error says
//   how many (a download whose start is dropped is cancelled, and nothing more is told of it);
// - the address, title, cursor and focus notices tell a state: a newer one replaces the one
//   waiting, unless an event of the first kind came between them.
class PageCalls {
 public:
  struct Bound {
    std::size_t count;
    std::size_t bytes;
  };
  static constexpr Bound kMaxWaitingConsole = {4096, 8 << 20};
  static constexpr Bound kMaxWaitingNewWindows = {64, 1 << 20};
  static constexpr Bound kMaxWaitingPermissions = {64, 1 << 16};
  static constexpr Bound kMaxWaitingDownloads = {64, 16 << 20};

  // Hands the calls to the main view's handlers.
  PageCalls() : PageCalls(&MainViewPageHandlers()) {}
  // Hands the calls to `defaults`, which must outlive the queue (null: none), unless the view's
  // own handler is set.
  explicit PageCalls(const PageHandlers* defaults) : defaults_(defaults) {}
  // Tells the drops not told yet.
  ~PageCalls();
  PageCalls(const PageCalls&) = delete;
  PageCalls& operator=(const PageCalls&) = delete;

  using EventFunction = std::function<void(const PageEvent&)>;
  using QueryFunction = std::function<void(const PageQuery&)>;
  // The view's own handlers: from now on they take the place of the defaults (an empty function
  // too: no handler).
  void SetEventHandler(EventFunction handler) { event_ = std::move(handler); }
  void SetQueryHandler(QueryFunction handler) { query_ = std::move(handler); }

  // True when there is an event handler: dialogs then wait for its answer.
  bool HasEventHandler() const { return bool(EventHandler()); }
  // True when there is a query handler: queries are then handed to it.
  bool HasQueryHandler() const { return bool(QueryHandler()); }

  // False when the event was dropped.
  bool Add(PageEvent event);
  void Add(PageQuery query);
  // Forgets every call waiting (the view goes).
  void DropWaiting();
  // Query cancellations not yet handed to the host.
  std::size_t CancellationsWaiting() const { return cancellations_waiting_; }
  // Calls the handlers with what was waiting when called; what they cause waits for the next
  // pump. A handler may stop the engine; the calls then stop once `stopped` tells so.
  template <class Stopped>
  void Deliver(Stopped stopped);

 private:
  using Call = std::variant<PageEvent, PageQuery>;
  // What is waiting and what was dropped of one bounded kind.
  struct Tally {
    std::size_t count = 0;
    std::size_t bytes = 0;
    std::size_t dropped = 0;
  };

  const EventFunction& EventHandler() const;
  const QueryFunction& QueryHandler() const;
  Tally* TallyOf(PageEventType type);
  static Bound BoundOf(PageEventType type);
  // The waiting event of a kind that tells a state, when a newer one may replace it.
  PageEvent* Replaceable(PageEventType type);
  void Taken(const Call& call);
  void DeliverOne(const Call& call);
  // Logs the drops when a run of them ended, and at most once a second while it lasts.
  void TellDrops();

  const PageHandlers* const defaults_;
  std::optional<EventFunction> event_;  // the view's own; unset: the default
  std::optional<QueryFunction> query_;
  std::deque<Call> waiting_;
  std::uint64_t taken_ = 0;  // calls taken from the front: the number of waiting_.front()
  // The number of the last call that always waits, plus one; 0 for none yet.
  std::uint64_t after_kept_ = 0;
  // By kind (kUrlChanged, kTitleChanged, kFocusEditable, kCursor): the number of the last one
  // queued, plus one; 0 for none yet.
  std::uint64_t latest_state_[4] = {};
  Tally console_;
  Tally new_windows_;
  Tally permissions_;
  Tally downloads_;
  std::size_t cancellations_waiting_ = 0;
  bool dropped_since_delivery_ = false;
  gint64 drops_told_at_ = G_MININT64 / 2;
};

template <class Stopped>
void PageCalls::Deliver(Stopped stopped) {
  for (std::size_t count = waiting_.size(); count > 0 && !waiting_.empty() && !stopped(); --count) {
    const Call call = std::move(waiting_.front());
    waiting_.pop_front();
    ++taken_;
    Taken(call);
    DeliverOne(call);
  }
  TellDrops();
}

}  // namespace engine
