// A select's options as the popup document receives them: data that its script parses and puts
// into the page with textContent, never markup or script. Labels are the page's own text.
#pragma once

#include <wpe/webkit.h>

#include <string>
#include <vector>

#include "popup_geometry.h"

namespace engine {

struct OptionItem {
  std::string label;
  bool group_label = false;
  bool group_child = false;
  bool enabled = true;
  bool selected = false;

  // Only an enabled option can be chosen; a group's label never.
  bool choosable() const { return enabled && !group_label; }
};

std::vector<OptionItem> ReadOptionMenu(WebKitOptionMenu* menu);

// `text` as a JSON string, quotes included. Invalid UTF-8 becomes U+FFFD first.
std::string JsonString(const std::string& text);

// One JSON object: the menu's serial number (echoed back with a choice), the metrics, the index
// of the selected option (-1 for none) and the items.
std::string OptionMenuJson(int serial, const PopupMetrics& metrics,
                           const std::vector<OptionItem>& items);

}  // namespace engine
