/*
 * Keeps the process-wide event and query handlers in function statics. PageCalls queues a
 * browser's events and queries in arrival order until Deliver passes each one to its handler.
 */
#include "page_handlers.h"

#include "log.h"

namespace engine {
namespace {

std::function<void(const PageQuery&)>& QueryHandler() {
  static std::function<void(const PageQuery&)> handler;
  return handler;
}

std::function<void(const PageEvent&)>& EventHandler() {
  static std::function<void(const PageEvent&)> handler;
  return handler;
}

}  // namespace

void SetPageQueryHandler(std::function<void(const PageQuery&)> handler) {
  QueryHandler() = std::move(handler);
}

void SetPageEventHandler(std::function<void(const PageEvent&)> handler) {
  EventHandler() = std::move(handler);
}

bool HasPageEventHandler() { return bool(EventHandler()); }

bool HasPageQueryHandler() { return bool(QueryHandler()); }

void PageCalls::Add(PageEvent event) {
  // With 4096 events waiting, the next one is dropped. Only the first drop logs, until Deliver
  // resets dropping_.
  if (events_waiting_ >= kMaxWaitingEvents) {
    if (!dropping_) Log("page events come faster than they are handled; dropping some");
    dropping_ = true;
    return;
  }
  ++events_waiting_;
  waiting_.emplace_back(std::move(event));
}

// Queries neither count toward the cap nor get dropped here.
void PageCalls::Add(PageQuery query) { waiting_.emplace_back(std::move(query)); }

// A copy of the handler is called, so that the handler may replace itself.
void PageCalls::DeliverOne(const std::variant<PageEvent, PageQuery>& call) {
  if (const auto* event = std::get_if<PageEvent>(&call)) {
    // With no handler set, the call is discarded rather than kept for later.
    if (auto handler = EventHandler()) handler(*event);
  } else if (auto handler = QueryHandler()) {
    handler(std::get<PageQuery>(call));
  }
}

}  // namespace engine
