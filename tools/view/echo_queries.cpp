/*
 * Registers a static query callback with itself as its context, so each request reaches this
 * object, and unregisters it on destruction.
 */
#include "echo_queries.h"

#include <cstring>

namespace {

constexpr char kEcho[] = "echo:";

}  // namespace

EchoQueries::EchoQueries(const ViewCalls& view) : view_(view) {
  view_.SetQueryCallback(&EchoQueries::OnQuery, this);
}

EchoQueries::~EchoQueries() { view_.SetQueryCallback(nullptr, nullptr); }

void EchoQueries::OnQuery(std::int64_t query, const char* request, std::int32_t, void* self) {
  const QuorvaneApi& api = static_cast<EchoQueries*>(self)->view_.api();
  // sizeof kEcho counts the trailing null, so minus 1 is the five prefix characters; "echo:hi"
  // answers "hi".
  if (std::strncmp(request, kEcho, sizeof kEcho - 1) == 0) {
    api.QuerySuccess(query, request + sizeof kEcho - 1);
  } else {
    api.QueryFailure(query, 404, "no handler");
  }
}
