/*
 * Finds a UTF-8 cut point at or below a byte limit.
 */
#include "utf8_cut.h"

namespace engine {

std::size_t Utf8CutLength(const char* text, std::size_t size, std::size_t limit) {
  if (size <= limit) return size;
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return end;
}

}  // namespace engine
