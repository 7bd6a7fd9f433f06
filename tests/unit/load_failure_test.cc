#include "load_failure.h"

#include <gtest/gtest.h>
#include <wpe/webkit.h>

namespace engine {
namespace {

TEST(LoadFailure, EachErrorHasItsKind) {
  const struct {
    GQuark domain;
    int code;
    LoadFailure kind;
  } kCases[] = {
      // What this machine's WebKit reported for a name under .invalid, a loopback port nobody
      // listens on, a server that resets or closes, https to a plain server, an untrusted
      // certificate, a redirect to port 9, an unknown scheme, and a load given up for another.
      {G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, LoadFailure::kNameNotResolved},
      {G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, LoadFailure::kConnectionFailed},
      {G_IO_ERROR, G_IO_ERROR_CONNECTION_CLOSED, LoadFailure::kConnectionFailed},
      {G_TLS_ERROR, G_TLS_ERROR_MISC, LoadFailure::kTls},
      {G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE, LoadFailure::kTls},
      {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT, LoadFailure::kBlocked},
      {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI, LoadFailure::kBlocked},
      {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED, LoadFailure::kCancelled},
      // Others of the same kinds.
      {G_RESOLVER_ERROR, G_RESOLVER_ERROR_TEMPORARY_FAILURE, LoadFailure::kNameNotResolved},
      {G_IO_ERROR, G_IO_ERROR_HOST_NOT_FOUND, LoadFailure::kNameNotResolved},
      {G_IO_ERROR, G_IO_ERROR_TIMED_OUT, LoadFailure::kConnectionFailed},
      {G_IO_ERROR, G_IO_ERROR_HOST_UNREACHABLE, LoadFailure::kConnectionFailed},
      {G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE, LoadFailure::kConnectionFailed},
      {G_IO_ERROR, G_IO_ERROR_CANCELLED, LoadFailure::kCancelled},
      // Anything else.
      {G_IO_ERROR, G_IO_ERROR_NOT_FOUND, LoadFailure::kOther},
      {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST, LoadFailure::kOther},
      {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_TRANSPORT, LoadFailure::kOther},
      {g_quark_from_static_string("quorvane-unknown-error"), 0, LoadFailure::kOther},
  };
  for (const auto& c : kCases) {
    GError* error = g_error_new_literal(c.domain, c.code, "message");
    EXPECT_EQ(int(ClassifyLoadError(*error)), int(c.kind))
        << g_quark_to_string(c.domain) << " " << c.code;
    g_error_free(error);
  }
}

}  // namespace
}  // namespace engine
