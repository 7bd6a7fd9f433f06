/*
 * Turns a WebKit option menu into plain items, then into the JSON text that the popup document
 * parses. ReadOptionMenu copies each item's label and flags, and OptionMenuJson writes them out
 * with the menu's serial and metrics, passing each label through JsonString.
 */
#include "option_menu_data.h"

#include <cstdio>

namespace engine {
namespace {

const char* JsonBool(bool value) { return value ? "true" : "false"; }

}  // namespace

std::vector<OptionItem> ReadOptionMenu(WebKitOptionMenu* menu) {
  std::vector<OptionItem> items;
  const guint count = webkit_option_menu_get_n_items(menu);
  items.reserve(count);
  for (guint i = 0; i < count; ++i) {
    WebKitOptionMenuItem* item = webkit_option_menu_get_item(menu, i);
    const char* label = webkit_option_menu_item_get_label(item);
    // A null label becomes an empty string, so the std::string is never built from a null pointer.
    items.push_back({label ? label : "", webkit_option_menu_item_is_group_label(item) != FALSE,
                     webkit_option_menu_item_is_group_child(item) != FALSE,
                     webkit_option_menu_item_is_enabled(item) != FALSE,
                     webkit_option_menu_item_is_selected(item) != FALSE});
  }
  return items;
}

std::string JsonString(const std::string& text) {
  char* valid = g_utf8_make_valid(text.data(), gssize(text.size()));
  std::string json = "\"";
  for (const char* c = valid; *c; ++c) {
    const unsigned char byte = static_cast<unsigned char>(*c);
    if (byte == '"' || byte == '\\') {
      json += '\\';
      json += char(byte);
    } else if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      json += escape;
    } else {
      json += char(byte);
    }
  }
  // g_utf8_make_valid returns a newly allocated copy, which is freed here.
  g_free(valid);
  return json + "\"";
}

std::string OptionMenuJson(int serial, const PopupMetrics& metrics,
                           const std::vector<OptionItem>& items) {
  int selected = -1;
  std::string list;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const OptionItem& item = items[i];
    // The first selected item wins: for items [group label, "a" selected, "b" selected], the index
    // is 1.
    if (item.selected && selected < 0) selected = int(i);
    if (i) list += ',';
    list += std::string("{\"label\":") + JsonString(item.label) +
            ",\"group\":" + JsonBool(item.group_label) +
            ",\"child\":" + JsonBool(item.group_child) + ",\"enabled\":" + JsonBool(item.enabled) +
            '}';
  }
  return "{\"serial\":" + std::to_string(serial) + ",\"font\":" + std::to_string(metrics.font) +
         ",\"row\":" + std::to_string(metrics.row) +
         ",\"padding\":" + std::to_string(metrics.padding) +
         ",\"border\":" + std::to_string(metrics.border) +
         ",\"scrollbar\":" + std::to_string(metrics.scrollbar) +
         ",\"selected\":" + std::to_string(selected) + ",\"items\":[" + list + "]}";
}

}  // namespace engine
