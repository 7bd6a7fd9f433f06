// Asks for an address to load on standard input.
#pragma once

#include <string>

// Writes a prompt on standard error and reads one line from standard input, blocking until it
// comes. Returns the address to load (a typed file path becomes a file:// URL), or "" when the
// line is empty or input has ended.
std::string AskForAddress();
