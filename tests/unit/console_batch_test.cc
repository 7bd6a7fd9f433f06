// Console lines as the relay world posts them: lengths in UTF-16 units over UTF-8 text.
#include "console_batch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::ConsoleLine;
using engine::ParseConsoleBatch;

std::vector<std::pair<std::int64_t, std::string>> Lines(const std::string& batch,
                                                        std::size_t max_text_bytes = 1024) {
  std::vector<std::pair<std::int64_t, std::string>> lines;
  for (const ConsoleLine& line : ParseConsoleBatch(batch, max_text_bytes)) {
    lines.emplace_back(line.level, line.text);
  }
  return lines;
}

TEST(ConsoleBatch, ReadsLinesWhateverTheirCharacters) {
  const struct {
    const char* what;
    std::string batch;
    std::vector<std::pair<std::int64_t, std::string>> lines;
  } kCases[] = {
      {"empty post", "", {}},
      {"one line", "05:hello", {{0, "hello"}}},
      {"every level", "01:a12:bc20:", {{0, "a"}, {1, "bc"}, {2, ""}}},
      {"colons and digits in the text", "14:1:2:03:x:y", {{1, "1:2:"}, {0, "x:y"}}},
      {"two and three bytes, one unit each", "02:\xC3\xA9\xE2\x82\xAC" "01:z",
       {{0, "\xC3\xA9\xE2\x82\xAC"}, {0, "z"}}},
      {"four bytes are two units", "23:\xF0\x9F\x98\x80!", {{2, "\xF0\x9F\x98\x80!"}}},
      {"NUL is a character", std::string("03:a\0b", 6), {{0, std::string("a\0b", 3)}}},
  };
  for (const auto& c : kCases) EXPECT_EQ(Lines(c.batch), c.lines) << c.what;
}

// A post the relay world did not write stops being read where it goes wrong.
TEST(ConsoleBatch, StopsAtTheFirstLineOutOfFormat) {
  const struct {
    const char* what;
    std::string batch;
    std::size_t lines;
  } kCases[] = {
      {"level out of range", "01:a31:b", 1},
      {"no length", "01:a1:b", 1},
      {"no colon", "01:a11b", 1},
      {"text shorter than its length", "01:a05:abc", 1},
      {"half of a pair of units", "01:\xF0\x9F\x98\x80", 0},
      {"a character cut off at the end", "01:\xE2\x82", 0},
      {"a length of ten digits", "01:a01234567890:b", 1},
  };
  for (const auto& c : kCases) EXPECT_EQ(Lines(c.batch).size(), c.lines) << c.what;
}

TEST(ConsoleBatch, TextsAreCutOnACharacterBoundary) {
  EXPECT_EQ(Lines("06:abcdef", 4)[0].second, "abcd");
  // "é" takes bytes 3 and 4: a cut after byte 4 keeps it, after byte 3 leaves it out.
  EXPECT_EQ(Lines("14:ab\xC3\xA9z", 4)[0].second, "ab\xC3\xA9");
  EXPECT_EQ(Lines("14:ab\xC3\xA9z", 3)[0].second, "ab");
  // The line after a cut one is read from where the cut one really ends.
  EXPECT_EQ(Lines("06:abcdef01:g", 2).back(), (std::pair<std::int64_t, std::string>{0, "g"}));
}

}  // namespace
