/*
 * Records every event and query the library hands the host, in arrival order, for tests to filter
 * and wait on. SetUp installs the static RecordEvent and RecordQuery as callbacks with the fixture
 * as user data; TearDown removes them after LibraryHost's teardown. Events and Texts copy filtered
 * views of events_, while WaitForEvent and PumpSeldomUntil drive QUORV_Update until a condition
 * holds.
 */
#include "event_host.h"

#include <thread>

void EventHost::SetUp() {
  LibraryHost::SetUp();
  QUORV_SetEventCallback(&EventHost::RecordEvent, this);
  QUORV_SetQueryCallback(&EventHost::RecordQuery, this);
}

void EventHost::TearDown() {
  LibraryHost::TearDown();
  QUORV_SetEventCallback(nullptr, nullptr);
  QUORV_SetQueryCallback(nullptr, nullptr);
}

void EventHost::RecordEvent(int32_t type, int64_t value, const char* text, void* user) {
  auto* self = static_cast<EventHost*>(user);
  self->events_.push_back({type, value, text});
  // Called with the stored record after it is appended, so Events inside the hook already see it.
  if (self->on_event_) self->on_event_(self->events_.back());
}

void EventHost::RecordQuery(int64_t id, const char*, int32_t, void* user) {
  static_cast<EventHost*>(user)->queries_.push_back(id);
}

std::vector<EventRecord> EventHost::Events(int32_t type) const {
  std::vector<EventRecord> found;
  for (const EventRecord& event : events_) {
    if (event.type == type) found.push_back(event);
  }
  return found;
}

std::vector<std::string> EventHost::Texts(int32_t type) const {
  std::vector<std::string> texts;
  for (const EventRecord& event : Events(type)) texts.push_back(event.text);
  return texts;
}

bool EventHost::WaitForEvent(int32_t type, std::chrono::milliseconds timeout) {
  return PumpUntil([&] { return !Events(type).empty(); }, timeout);
}

bool EventHost::PumpSeldomUntil(const std::function<bool()>& done, int pumps,
                                std::chrono::milliseconds interval) {
  for (int pump = 0; pump < pumps; ++pump) {
    // Sleeps before each update, so even one pump waits a full interval; done is checked only
    // after an update.
    std::this_thread::sleep_for(interval);
    QUORV_Update();
    if (done()) return true;
  }
  return false;
}
