#include "load_failure.h"

#include <wpe/webkit.h>

namespace engine {
namespace {

constexpr int kAnyCode = -1;

struct Rule {
  GQuark (*domain)();
  int code;
  LoadFailure failure;
};

// What WebKit 2.38 with libsoup 3 reports here (checked on this machine): a name that does not
// resolve, the resolver's NOT_FOUND; a refused port, CONNECTION_REFUSED; a connection reset or
// closed without an answer, CONNECTION_CLOSED; https to a plain server or an untrusted
// certificate, a TLS error; a redirect to a blocked port or an address WebKit cannot show, a
// policy error; a load given up for another, WebKit's CANCELLED.
constexpr Rule kRules[] = {
    {g_resolver_error_quark, kAnyCode, LoadFailure::kNameNotResolved},
    {g_io_error_quark, G_IO_ERROR_HOST_NOT_FOUND, LoadFailure::kNameNotResolved},
    {g_io_error_quark, G_IO_ERROR_CONNECTION_REFUSED, LoadFailure::kConnectionFailed},
    {g_io_error_quark, G_IO_ERROR_CONNECTION_CLOSED, LoadFailure::kConnectionFailed},
    {g_io_error_quark, G_IO_ERROR_NOT_CONNECTED, LoadFailure::kConnectionFailed},
    {g_io_error_quark, G_IO_ERROR_TIMED_OUT, LoadFailure::kConnectionFailed},
    {g_io_error_quark, G_IO_ERROR_HOST_UNREACHABLE, LoadFailure::kConnectionFailed},
    {g_io_error_quark, G_IO_ERROR_NETWORK_UNREACHABLE, LoadFailure::kConnectionFailed},
    {g_io_error_quark, G_IO_ERROR_CANCELLED, LoadFailure::kCancelled},
    {g_tls_error_quark, kAnyCode, LoadFailure::kTls},
    {webkit_policy_error_quark, kAnyCode, LoadFailure::kBlocked},
    {webkit_network_error_quark, WEBKIT_NETWORK_ERROR_CANCELLED, LoadFailure::kCancelled},
};

}  // namespace

LoadFailure ClassifyLoadError(const GError& error) {
  for (const Rule& rule : kRules) {
    if (error.domain == rule.domain() && (rule.code == kAnyCode || error.code == rule.code)) {
      return rule.failure;
    }
  }
  return LoadFailure::kOther;
}

}  // namespace engine
