/*
 * Keeps the main view's handlers in one function-local static and runs each view's PageCalls
 * queue. Add sorts an event three ways: bounded kinds are counted in a Tally and dropped when
 * full, state kinds overwrite their waiting predecessor when Replaceable allows it, and the rest
 * are simply queued. Every queued call gets a number, taken_ plus its position plus one, which
 * latest_state_ and after_kept_ record. Deliver pops each call, lets Taken release its Tally share
 * or cancellation count, and passes it to DeliverOne. TellDrops then logs what was dropped.
 */
#include "page_handlers.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "log.h"

namespace engine {
namespace {

PageHandlers& MutableMainViewPageHandlers() {
  static PageHandlers handlers;
  return handlers;
}

// The slot of a kind that tells a state in PageCalls::latest_state_, or -1.
int StateSlot(PageEventType type) {
  switch (type) {
    case PageEventType::kUrlChanged:
      return 0;
    case PageEventType::kTitleChanged:
      return 1;
    case PageEventType::kFocusEditable:
      return 2;
    case PageEventType::kCursor:
      return 3;
    default:
      return -1;
  }
}

void AppendDrops(std::string& line, std::size_t dropped, const char* what) {
  if (!dropped) return;
  if (!line.empty()) line += " and ";
  line += std::to_string(dropped) + " " + what;
}

}  // namespace

void SetPageQueryHandler(std::function<void(const PageQuery&)> handler) {
  MutableMainViewPageHandlers().query = std::move(handler);
}

void SetPageEventHandler(std::function<void(const PageEvent&)> handler) {
  MutableMainViewPageHandlers().event = std::move(handler);
}

const PageHandlers& MainViewPageHandlers() { return MutableMainViewPageHandlers(); }

const PageCalls::EventFunction& PageCalls::EventHandler() const {
  static const EventFunction none;
  // The view's own handler wins once set, even when empty; otherwise the defaults apply. The
  // static empty function means a reference is returned even when there are no defaults.
  return event_ ? *event_ : defaults_ ? defaults_->event : none;
}

const PageCalls::QueryFunction& PageCalls::QueryHandler() const {
  static const QueryFunction none;
  return query_ ? *query_ : defaults_ ? defaults_->query : none;
}

PageCalls::~PageCalls() {
  // Clearing the flag makes TellDrops treat the run as ended, so drops still counted are logged
  // without the one-second wait.
  dropped_since_delivery_ = false;
  TellDrops();
}

PageCalls::Tally* PageCalls::TallyOf(PageEventType type) {
  if (type == PageEventType::kConsole) return &console_;
  if (type == PageEventType::kNewWindow) return &new_windows_;
  if (type == PageEventType::kPermission) return &permissions_;
  if (type == PageEventType::kDownload) return &downloads_;
  return nullptr;
}

PageCalls::Bound PageCalls::BoundOf(PageEventType type) {
  if (type == PageEventType::kConsole) return kMaxWaitingConsole;
  if (type == PageEventType::kNewWindow) return kMaxWaitingNewWindows;
  if (type == PageEventType::kDownload) return kMaxWaitingDownloads;
  return kMaxWaitingPermissions;
}

PageEvent* PageCalls::Replaceable(PageEventType type) {
  const int slot = StateSlot(type);
  if (slot < 0) return nullptr;
  const std::uint64_t latest = latest_state_[slot];
  // Suppose a title is queued as call 5, so latest is 6, and taken_ is 3: it sits at waiting_[2].
  // If a load event then becomes call 6, after_kept_ is 7 and 6 < 7, so the next title is appended
  // instead of reordered. If latest - 1 < taken_, the old title was already delivered.
  if (latest == 0 || latest - 1 < taken_ || latest < after_kept_) return nullptr;
  return &std::get<PageEvent>(waiting_[latest - 1 - taken_]);
}

bool PageCalls::Add(PageEvent event) {
  if (Tally* tally = TallyOf(event.type)) {
    const Bound bound = BoundOf(event.type);
    // A full tally drops the event rather than let the queue grow. The flag tells TellDrops that
    // the run of drops goes on.
    if (tally->count >= bound.count || tally->bytes + event.text.size() > bound.bytes) {
      ++tally->dropped;
      dropped_since_delivery_ = true;
      return false;
    }
    ++tally->count;
    tally->bytes += event.text.size();
  } else if (PageEvent* waiting = Replaceable(event.type)) {
    *waiting = std::move(event);
    return true;
  } else if (const int slot = StateSlot(event.type); slot >= 0) {
    // Bounded kinds never touch latest_state_ or after_kept_, so they do not stop a later state
    // event from replacing this one.
    latest_state_[slot] = taken_ + waiting_.size() + 1;
  } else {
    after_kept_ = taken_ + waiting_.size() + 1;
    if (event.type == PageEventType::kQueryCanceled) ++cancellations_waiting_;
  }
  waiting_.emplace_back(std::move(event));
  return true;
}

void PageCalls::Add(PageQuery query) {
  // Queries always wait, so each one fences off earlier state events from replacement.
  after_kept_ = taken_ + waiting_.size() + 1;
  waiting_.emplace_back(std::move(query));
}

void PageCalls::Taken(const Call& call) {
  const auto* event = std::get_if<PageEvent>(&call);
  if (!event) return;
  if (Tally* tally = TallyOf(event->type)) {
    --tally->count;
    tally->bytes -= event->text.size();
  } else if (event->type == PageEventType::kQueryCanceled) {
    --cancellations_waiting_;
  }
}

void PageCalls::TellDrops() {
  if (!console_.dropped && !new_windows_.dropped && !permissions_.dropped && !downloads_.dropped) {
    return;
  }
  const gint64 now = g_get_monotonic_time();
  // No drop since the last call means the run is over and is logged now. During a run, logging is
  // held to once per second, and the initial drops_told_at_ lets the first log pass.
  const bool run_over = !dropped_since_delivery_;
  dropped_since_delivery_ = false;
  if (!run_over && now - drops_told_at_ < G_USEC_PER_SEC) return;
  std::string line;
  AppendDrops(line, console_.dropped, "console messages");
  AppendDrops(line, new_windows_.dropped, "new-window requests");
  AppendDrops(line, permissions_.dropped, "permission requests");
  AppendDrops(line, downloads_.dropped, "downloads");
  Log("the page sent more than the host took in time: %s dropped", line.c_str());
  console_.dropped = 0;
  new_windows_.dropped = 0;
  permissions_.dropped = 0;
  downloads_.dropped = 0;
  drops_told_at_ = now;
}

void PageCalls::DropWaiting() {
  waiting_.clear();
  taken_ = 0;
  after_kept_ = 0;
  std::fill(std::begin(latest_state_), std::end(latest_state_), 0);
  // This also zeroes the dropped counts, so drops from before DropWaiting are never logged.
  console_ = new_windows_ = permissions_ = downloads_ = Tally{};
  cancellations_waiting_ = 0;
  dropped_since_delivery_ = false;
}

// A copy of the handler is called, so that the handler may replace itself.
void PageCalls::DeliverOne(const Call& call) {
  if (const auto* event = std::get_if<PageEvent>(&call)) {
    if (auto handler = EventHandler()) handler(*event);
  } else if (auto handler = QueryHandler()) {
    handler(std::get<PageQuery>(call));
  }
}

}  // namespace engine
