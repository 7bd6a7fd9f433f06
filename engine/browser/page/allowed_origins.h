// Where the main frame may go: the "allowed-origins" option, a space-separated list of origins
// ("https://example.org", "http://127.0.0.1:8080") and bare schemes ("file:", "app:").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AllowedOrigins {
 public:
  // Everything allowed.
  AllowedOrigins() = default;
  // The list, or none when any entry is neither an origin with a host nor a bare scheme. Empty
  // text (or only spaces) allows everything.
  static std::optional<AllowedOrigins> Parse(std::string_view text);

  bool Restricted() const { return !schemes_.empty() || !origins_.empty(); }
  // True when `uri` is on the list (a scheme listed bare, or the same scheme, host and port,
  // default ports included), or the list is empty. about:blank, an empty document, is always
  // allowed, so that a view can always be cleared.
  bool Allows(const std::string& uri) const;

 private:
  struct Origin {
    std::string scheme;  // lower case
    std::string host;    // lower case, an IPv6 address without brackets
    int port;            // the scheme's default when not given; -1 when it has none
    bool operator==(const Origin& other) const {
      return scheme == other.scheme && host == other.host && port == other.port;
    }
  };

  // The origin of an absolute URI with a host, or none.
  static std::optional<Origin> OriginOf(const std::string& uri);

  std::vector<std::string> schemes_;  // lower case, without the colon
  std::vector<Origin> origins_;
};

}  // namespace engine
