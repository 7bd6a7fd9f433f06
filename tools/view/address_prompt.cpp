#include "address_prompt.h"

#include <cstdio>
#include <iostream>

#include "page_address.h"

namespace {

std::string Trimmed(const std::string& text) {
  const char* const blanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  // The length runs from the first to the last non-blank character inclusive: "  a b \n" has first
  // 2 and last 4, giving length 3, "a b".
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

std::string AskForAddress() {
  std::fputs("address to load: ", stderr);
  // Flushed so the prompt shows before getline blocks.
  std::fflush(stderr);
  std::string line;
  if (!std::getline(std::cin, line)) {
    // Ends the prompt's line when input has ended, so later output starts on a new line.
    std::fputs("\n", stderr);
    return {};
  }
  line = Trimmed(line);
  return line.empty() ? line : PageAddress(line);
}
