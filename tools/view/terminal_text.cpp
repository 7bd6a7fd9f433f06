/*
 * Copies text into one printable line byte by byte, escaping control bytes. All other bytes,
 * including the other UTF-8 sequences, pass through unchanged.
 */
#include "terminal_text.h"

#include <cstdio>

std::string TerminalLine(const std::string& text) {
  std::string line;
  line.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    char escape[8];
    if (c == '\n') {
      line += "\\n";
    } else if (c == '\t') {
      line += "\\t";
    } else if (c == '\r') {
      line += "\\r";
    } else if (c < 0x20 || c == 0x7F) {
      // For example, 0x1B becomes \x1b, five bytes with the terminator, which fits in escape's
      // eight.
      std::snprintf(escape, sizeof escape, "\\x%02x", c);
      line += escape;
    } else if (c == 0xC2 && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      // A C1 control in UTF-8; terminals take U+009B as the start of a sequence.
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(text[++i]));
      line += escape;
    } else {
      line += char(c);
    }
  }
  return line;
}
