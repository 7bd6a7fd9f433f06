#include "page_address.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

// Path bytes that may stand in a URL's path as they are; every other byte is escaped, so that a
// file named "a b#1.html" stays one path.
bool KeptInPath(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         c == '/' || c == '-' || c == '.' || c == '_' || c == '~';
}

std::string FileUrl(const std::string& absolute_path) {
  std::string url = "file://";
  for (const unsigned char c : absolute_path) {
    if (KeptInPath(c)) {
      url += char(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      url += escaped;
    }
  }
  return url;
}

}  // namespace

std::string PageAddress(const std::string& target) {
  char resolved[PATH_MAX];
  if (target.find("://") == std::string::npos && access(target.c_str(), R_OK) == 0 &&
      realpath(target.c_str(), resolved)) {
    return FileUrl(resolved);
  }
  return target;
}
