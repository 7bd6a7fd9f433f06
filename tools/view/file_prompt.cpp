/*
 * Prompts on standard error, then reads paths from standard input, one a line.
 */
#include "file_prompt.h"

#include <cstdio>
#include <iostream>

#include "terminal_text.h"

std::vector<std::string> AskForFiles(bool several, const std::string& accept) {
  const std::string accepted = accept.empty() ? "any file" : TerminalLine(accept);
  std::fprintf(stderr, several ? "files for the page (%s), one a line, an empty line ends: "
                               : "file for the page (%s), an empty line cancels: ",
               accepted.c_str());
  std::fflush(stderr);
  std::vector<std::string> paths;
  for (std::string line; std::getline(std::cin, line);) {
    // Drops a trailing carriage return from CRLF input, so a bare "\r" line still ends the list.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) return paths;
    paths.push_back(line);
    if (!several) return paths;
  }
  // Input ended while the prompt was open; this newline ends the prompt's line.
  std::fputs("\n", stderr);
  return paths;
}
