// Origins as text: "scheme://host[:port]", or "null" for an opaque one.
#pragma once

#include <string_view>

namespace engine {

// True for text of that form only: a scheme (a letter, then letters, digits, "+", "-", "."),
// "://", a host of letters, digits and "-._~%" or a bracketed IPv6 address (it may be empty, as
// in "file://"), and a port of 1 to 5 digits up to 65535; or exactly "null". At most 2048 bytes.
bool IsSerializedOrigin(std::string_view text);

}  // namespace engine
