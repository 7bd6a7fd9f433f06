// The text of a context menu event: what lay under a right-click, as JSON.
#pragma once

#include <optional>
#include <string>

namespace engine {

struct ContextMenuTarget {
  int x = 0;  // view pixels
  int y = 0;
  std::optional<std::string> link;       // absolute address
  std::optional<std::string> image;      // absolute address
  std::optional<std::string> selection;  // the selected text
  bool editable = false;
};

// {"x":…,"y":…,"link":…,"image":…,"selection":…,"editable":…}, absent texts null.
// The JSON is ASCII: every other character is a \u escape (a pair for one beyond U+FFFF), as
// are control characters; quotes and backslashes are escaped. Texts are UTF-8; a malformed
// sequence becomes U+FFFD.
std::string ContextMenuJson(const ContextMenuTarget& target);

}  // namespace engine
