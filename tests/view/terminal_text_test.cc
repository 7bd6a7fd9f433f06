#include "terminal_text.h"

#include <gtest/gtest.h>

TEST(TerminalLine, ControlCharactersAreShownNotObeyed) {
  const struct {
    const char* text;
    const char* line;
  } kCases[] = {
      {"plain text, ü and €", "plain text, ü and €"},
      {"two\nlines", "two\\nlines"},
      {"a\tb\r\n", "a\\tb\\r\\n"},
      {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
      {"\x1b]0;title\x07", "\\x1b]0;title\\x07"},
      {"bell\x07 del\x7f", "bell\\x07 del\\x7f"},
      {"\xc2\x9b" "2J cleared", "\\u009b2J cleared"},
      {"\xc2\x85 next line", "\\u0085 next line"},
      {"\xc2\xa0 no-break space", "\xc2\xa0 no-break space"},
      {"cut \xc2", "cut \xc2"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(TerminalLine(c.text), c.line) << c.text;
  }
  // The length is given explicitly so the NUL byte is part of the input instead of ending a C
  // string.
  EXPECT_EQ(TerminalLine(std::string("nul\0byte", 8)), "nul\\x00byte");
}
