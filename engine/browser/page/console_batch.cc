#include "console_batch.h"

namespace engine {
namespace {

// Bytes of the UTF-8 sequence that starts with `lead`, and how many UTF-16 units it stands for.
void SequenceOf(unsigned char lead, std::size_t& bytes, std::size_t& units) {
  bytes = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  units = bytes == 4 ? 2 : 1;
}

}  // namespace

std::vector<ConsoleLine> ParseConsoleBatch(std::string_view batch, std::size_t max_text_bytes) {
  std::vector<ConsoleLine> lines;
  std::size_t at = 0;
  while (at < batch.size()) {
    const char level = batch[at++];
    if (level < '0' || level > '2') break;
    std::size_t units = 0;
    const std::size_t digits = at;
    while (at < batch.size() && batch[at] >= '0' && batch[at] <= '9' && at - digits < 9) {
      units = units * 10 + std::size_t(batch[at++] - '0');
    }
    if (at == digits || at == batch.size() || batch[at++] != ':') break;
    // The text's end, found by walking its units; a sequence cut off by the end is malformed.
    const std::size_t start = at;
    std::size_t cut = std::string_view::npos;  // where the text exceeds the bound
    while (units > 0 && at < batch.size()) {
      std::size_t bytes = 0, unit_count = 0;
      SequenceOf(static_cast<unsigned char>(batch[at]), bytes, unit_count);
      if (unit_count > units || bytes > batch.size() - at) break;
      if (cut == std::string_view::npos && at + bytes - start > max_text_bytes) cut = at;
      at += bytes;
      units -= unit_count;
    }
    if (units > 0) break;
    const std::size_t end = cut == std::string_view::npos ? at : cut;
    lines.push_back({level - '0', std::string(batch.substr(start, end - start))});
  }
  return lines;
}

}  // namespace engine
