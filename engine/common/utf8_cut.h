// Cutting UTF-8 text to a byte bound without splitting a character.
#pragma once

#include <cstddef>

namespace engine {

// How many bytes of the `size` bytes of UTF-8 `text` to keep for at most `limit`: all of them
// when they fit, else `limit` less the leading bytes of a character the bound would split.
std::size_t Utf8CutLength(const char* text, std::size_t size, std::size_t limit);

}  // namespace engine
