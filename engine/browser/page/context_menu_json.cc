/*
 * Builds the context-menu JSON by hand: fixed keys in a fixed order, with each text passed through
 * AppendString, which emits only printable ASCII.
 */
#include "context_menu_json.h"

#include <glib.h>

#include <cstdio>

namespace engine {
namespace {

void AppendEscape(std::string& out, unsigned unit) {
  char escape[16];
  std::snprintf(escape, sizeof escape, "\\u%04x", unit);
  out += escape;
}

void AppendString(std::string& out, const std::string& text) {
  // Malformed UTF-8 is replaced first, so the walk below only ever sees whole characters.
  gchar* valid = g_utf8_make_valid(text.data(), gssize(text.size()));
  out += '"';
  for (const gchar* at = valid; *at; at = g_utf8_next_char(at)) {
    const gunichar c = g_utf8_get_char(at);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += char(c);
    } else if (c < 0x10000) {
      AppendEscape(out, c);
    } else {
      AppendEscape(out, 0xD800 + ((c - 0x10000) >> 10));
      AppendEscape(out, 0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  out += '"';
  g_free(valid);
}

void AppendText(std::string& out, const char* name, const std::optional<std::string>& text) {
  out += ",\"";
  out += name;
  out += "\":";
  if (text) {
    AppendString(out, *text);
  } else {
    out += "null";
  }
}

}  // namespace

std::string ContextMenuJson(const ContextMenuTarget& target) {
  // The coordinates come first, so every later field can start with a comma.
  std::string out = "{\"x\":" + std::to_string(target.x) + ",\"y\":" + std::to_string(target.y);
  AppendText(out, "link", target.link);
  AppendText(out, "image", target.image);
  AppendText(out, "selection", target.selection);
  out += ",\"editable\":";
  out += target.editable ? "true" : "false";
  out += '}';
  return out;
}

}  // namespace engine
