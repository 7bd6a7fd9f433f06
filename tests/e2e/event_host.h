// A host that keeps every page event and query it is handed, in order.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "library_host.h"

struct EventRecord {
  int32_t type;
  int64_t value;
  std::string text;
};

class EventHost : public LibraryHost {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The events of `type`, in order.
  std::vector<EventRecord> Events(int32_t type) const;
  std::vector<std::string> Texts(int32_t type) const;
  bool WaitForEvent(int32_t type, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Pumps as a host busy loading a level does, once every `interval`, until `done` or
  // `pumps` pumps.
  bool PumpSeldomUntil(const std::function<bool()>& done, int pumps,
                       std::chrono::milliseconds interval = std::chrono::milliseconds(500));

  std::vector<EventRecord> events_;
  std::vector<int64_t> queries_;
  // Called with each event as it arrives.
  std::function<void(const EventRecord&)> on_event_;

 private:
  static void RecordEvent(int32_t type, int64_t value, const char* text, void* user);
  static void RecordQuery(int64_t id, const char* request, int32_t persistent, void* user);
};
