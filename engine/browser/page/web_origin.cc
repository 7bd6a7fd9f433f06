/*
 * Checks whether text is a serialized origin. It takes the scheme up to the first "://", splits
 * off a port after the last colon that no "]" follows, and checks what is left as a host.
 */
#include "web_origin.h"

namespace engine {
namespace {

constexpr std::size_t kMaxOriginBytes = 2048;

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool IsScheme(std::string_view scheme) {
  if (scheme.empty() || !IsAlpha(scheme[0])) return false;
  for (const char c : scheme) {
    if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

bool IsHost(std::string_view host) {
  if (!host.empty() && host.front() == '[') {
    // At least one character must sit between the brackets, so "[]" fails and "[::1]" passes.
    // Inside them, only hex digits, ':' and '.' are allowed.
    if (host.size() < 3 || host.back() != ']') return false;
    for (const char c : host.substr(1, host.size() - 2)) {
      if (!IsHex(c) && c != ':' && c != '.') return false;
    }
    return true;
  }
  for (const char c : host) {
    if (!IsAlpha(c) && !IsDigit(c) && c != '-' && c != '.' && c != '_' && c != '~' && c != '%') {
      return false;
    }
  }
  return true;
}

bool IsPort(std::string_view port) {
  // Allowing five digits at most keeps the sum well within an unsigned: "65535" passes, while
  // "65536" fails on value and "123456" on length.
  if (port.empty() || port.size() > 5) return false;
  unsigned value = 0;
  for (const char c : port) {
    if (!IsDigit(c)) return false;
    value = value * 10 + unsigned(c - '0');
  }
  return value <= 65535;
}

}  // namespace

bool IsSerializedOrigin(std::string_view text) {
  if (text == "null") return true;
  if (text.size() > kMaxOriginBytes) return false;
  const std::size_t separator = text.find("://");
  if (separator == std::string_view::npos || !IsScheme(text.substr(0, separator))) return false;
  std::string_view host = text.substr(separator + 3);
  // The port follows the last colon outside an IPv6 address's brackets.
  const std::size_t colon = host.rfind(':');
  if (colon != std::string_view::npos && host.find(']', colon) == std::string_view::npos) {
    if (!IsPort(host.substr(colon + 1))) return false;
    host = host.substr(0, colon);
  }
  return IsHost(host);
}

}  // namespace engine
