// The file names downloads are saved under. A suggested name comes from the page or its server
// and may hold anything; what is saved is a plain name in the download directory, whatever it
// held.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// What a name that is empty or only dots becomes.
constexpr char kMadeUpFileName[] = "download";
// A saved name's bytes at most: room is left within the file system's 255 for a number that
// makes it unique and for the engine's partial-file suffix.
constexpr std::size_t kMaxFileNameBytes = 200;

// A plain file name from `suggested`: its last part after any '/' or '\', valid UTF-8 (invalid
// bytes and NUL become U+FFFD), control and invisible formatting characters (line breaks,
// direction overrides) replaced by '_', without leading dots (no hidden files, no "..") or
// surrounding spaces, cut to kMaxFileNameBytes on a character boundary, keeping a short
// extension; kMadeUpFileName when nothing is left.
std::string PlainFileName(std::string_view suggested);

// `name` numbered before its extension: 0 gives `name`, 1 "name (1).ext", and so on. A leading
// dot is no extension's.
std::string NumberedFileName(const std::string& name, int number);

}  // namespace engine
