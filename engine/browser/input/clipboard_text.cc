/*
 * Reads the plain text from libwpe's pasteboard and returns it as repaired UTF-8.
 */
#include "clipboard_text.h"

#include <glib.h>
#include <wpe/wpe.h>

namespace engine {

std::string ClipboardText() {
  wpe_pasteboard_string text = {};
  wpe_pasteboard_get_string(wpe_pasteboard_get_singleton(), "text/plain;charset=utf-8", &text);
  std::string result;
  if (text.data && text.length > 0) {
    gchar* valid = g_utf8_make_valid(text.data, gssize(text.length));
    result = valid;
    g_free(valid);
  }
  // The pasteboard string is freed on every path, including when nothing was read.
  wpe_pasteboard_string_free(&text);
  return result;
}

}  // namespace engine
