/*
 * Turns the allowed-origins text into lists of lower-case bare schemes and scheme-host-port
 * origins, and checks a main-frame address against them. Parse and Allows both go through
 * OriginOf, so a listed origin and a visited address are normalised the same way: scheme and host
 * lowered, and an absent port replaced by the scheme's default.
 */
#include "allowed_origins.h"

#include <glib.h>

#include <algorithm>

#include "web_origin.h"

namespace engine {
namespace {

constexpr char kBlank[] = "about:blank";

// A null pointer, as g_uri_parse_scheme gives for an address without a scheme, becomes the empty
// string; only ASCII letters change case.
std::string Lower(const char* text) {
  std::string lower = text ? text : "";
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return char(g_ascii_tolower(c)); });
  return lower;
}

int DefaultPort(const std::string& scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return -1;
}

// "name:", a scheme alone.
bool IsBareScheme(std::string_view token) {
  // At least one character must come before the colon: "a:" passes, while ":" and "1a:" do not.
  if (token.size() < 2 || token.back() != ':') return false;
  const std::string_view scheme = token.substr(0, token.size() - 1);
  if (!g_ascii_isalpha(scheme[0])) return false;
  return std::all_of(scheme.begin(), scheme.end(), [](char c) {
    return g_ascii_isalnum(c) || c == '+' || c == '-' || c == '.';
  });
}

}  // namespace

std::optional<AllowedOrigins> AllowedOrigins::Parse(std::string_view text) {
  AllowedOrigins allowed;
  std::size_t start = 0;
  while (start < text.size()) {
    if (text[start] == ' ') {
      ++start;
      continue;
    }
    // A token ends at the next space or at the text's end; runs of spaces only advance start
    // above.
    const std::size_t end = std::min(text.find(' ', start), text.size());
    const std::string token(text.substr(start, end - start));
    start = end;
    if (IsBareScheme(token)) {
      allowed.schemes_.push_back(Lower(token.substr(0, token.size() - 1).c_str()));
      continue;
    }
    std::optional<Origin> origin;
    // A token that is neither a bare scheme nor an origin with a host rejects the whole list
    // rather than being skipped.
    if (token != "null" && IsSerializedOrigin(token)) origin = OriginOf(token);
    if (!origin) return std::nullopt;
    allowed.origins_.push_back(std::move(*origin));
  }
  return allowed;
}

std::optional<AllowedOrigins::Origin> AllowedOrigins::OriginOf(const std::string& uri) {
  GUri* parsed = g_uri_parse(uri.c_str(), G_URI_FLAGS_ENCODED, nullptr);
  if (!parsed) return std::nullopt;
  std::optional<Origin> origin;
  const char* host = g_uri_get_host(parsed);
  if (host && *host) {
    const std::string scheme = Lower(g_uri_get_scheme(parsed));
    const int port = g_uri_get_port(parsed);
    origin = Origin{scheme, Lower(host), port < 0 ? DefaultPort(scheme) : port};
  }
  g_uri_unref(parsed);
  return origin;
}

bool AllowedOrigins::Allows(const std::string& uri) const {
  if (!Restricted() || uri == kBlank) return true;
  char* scheme = g_uri_parse_scheme(uri.c_str());
  const std::string lower = Lower(scheme);
  g_free(scheme);
  // Once any restriction is set, an address without a parsable scheme is refused.
  if (lower.empty()) return false;
  if (std::find(schemes_.begin(), schemes_.end(), lower) != schemes_.end()) return true;
  const std::optional<Origin> origin = OriginOf(uri);
  return origin && std::find(origins_.begin(), origins_.end(), *origin) != origins_.end();
}

}  // namespace engine
