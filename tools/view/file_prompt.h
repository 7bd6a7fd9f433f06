// Asks for the files a page's file input gets, on standard input.
#pragma once

#include <string>
#include <vector>

// Writes a prompt naming what the input accepts on standard error and reads paths from standard
// input, one a line, blocking until they come: one line for an input of one file; for `several`,
// lines until an empty one. Nothing (cancel) when the first line is empty or input has ended.
std::vector<std::string> AskForFiles(bool several, const std::string& accept);
