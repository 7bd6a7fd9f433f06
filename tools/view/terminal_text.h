// Page text on the viewer's terminal: the page chooses it, so it must not reach the terminal as
// control sequences (colours, cursor moves, a changed window title, a cleared screen).
#pragma once

#include <string>

// `text` (UTF-8) as one line that shows every character and controls nothing: a line break is
// written as \n, tab and carriage return as \t and \r, every other control character (C0, DEL,
// and C1 from U+0080 to U+009F) as \xNN or \u00NN.
std::string TerminalLine(const std::string& text);
