// Built-in answers to the page's queries, so that a page can be tried without writing a host:
// "echo:<text>" succeeds with <text>; anything else fails with 404, "no handler".
#pragma once

#include "view_calls.h"

// Answers the view's queries from now until destroyed (none where the library cannot give a
// created view's queries).
class EchoQueries {
 public:
  explicit EchoQueries(const ViewCalls& view);
  ~EchoQueries();
  EchoQueries(const EchoQueries&) = delete;
  EchoQueries& operator=(const EchoQueries&) = delete;

 private:
  static void OnQuery(std::int64_t query, const char* request, std::int32_t persistent,
                      void* self);

  const ViewCalls view_;
};
