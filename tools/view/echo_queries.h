// Built-in answers to the page's queries, so that a page can be tried without writing a host:
// "echo:<text>" succeeds with <text>; anything else fails with 404, "no handler".
#pragma once

#include "library_loader.h"

// Answers the page's queries from now until destroyed.
class EchoQueries {
 public:
  explicit EchoQueries(const QuorvaneApi& api);
  ~EchoQueries();
  EchoQueries(const EchoQueries&) = delete;
  EchoQueries& operator=(const EchoQueries&) = delete;

 private:
  static void OnQuery(std::int64_t query, const char* request, std::int32_t persistent,
                      void* self);

  const QuorvaneApi& api_;
};
