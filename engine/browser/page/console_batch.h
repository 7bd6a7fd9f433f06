// Console lines as the page's relay world posts them: one string a post, so that a post costs the
// host's thread one conversion however many lines it holds. Each line is its level's digit (0 log,
// 1 warning, 2 error), the length of its text in UTF-16 units, a colon, and the text, whose lone
// surrogates the relay world has made U+FFFD.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ConsoleLine {
  std::int64_t level;
  std::string text;  // UTF-8, cut on a character boundary to the bound given
};

// The lines of a post, in UTF-8, each text cut to `max_text_bytes`. Parsing stops at the first
// line that does not follow the format: what came before it stays.
std::vector<ConsoleLine> ParseConsoleBatch(std::string_view batch, std::size_t max_text_bytes);

}  // namespace engine
