/*
 * Turns a name suggested for a download into a plain file name, and numbers names to make them
 * unique. PlainFileName keeps what follows the last separator, repairs the UTF-8, replaces hidden
 * characters, then trims and cuts the name. NumberedFileName puts " (n)" before the extension,
 * which it finds by the same ExtensionStart rule.
 */
#include "download_names.h"

#include <glib.h>

#include "utf8_cut.h"

namespace engine {
namespace {

// An extension longer than this is part of the name: it is not worth keeping whole.
constexpr std::size_t kMaxKeptExtensionBytes = 16;

bool Hidden(gunichar c) {
  switch (g_unichar_type(c)) {
    case G_UNICODE_CONTROL:
    case G_UNICODE_FORMAT:
    case G_UNICODE_LINE_SEPARATOR:
    case G_UNICODE_PARAGRAPH_SEPARATOR:
      return true;
    default:
      return false;
  }
}

// Where the extension starts (its dot), or npos; a leading dot starts none.
std::size_t ExtensionStart(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  // For ".bashrc" the only dot is at 0, so there is no extension; for "a.tar.gz" the extension
  // starts at ".gz".
  return dot == std::string::npos || dot == 0 ? std::string::npos : dot;
}

}  // namespace

std::string PlainFileName(std::string_view suggested) {
  gchar* valid = g_utf8_make_valid(suggested.data(), gssize(suggested.size()));
  std::string whole(valid);
  g_free(valid);
  const std::size_t separator = whole.find_last_of("/\\");
  if (separator != std::string::npos) whole.erase(0, separator + 1);
  std::string name;
  for (const gchar* c = whole.c_str(); *c; c = g_utf8_next_char(c)) {
    const gunichar character = g_utf8_get_char(c);
    if (Hidden(character)) {
      name += '_';
    } else {
      name.append(c, std::size_t(g_utf8_next_char(c) - c));
    }
  }
  const std::size_t start = name.find_first_not_of(". \t");
  const std::size_t end = name.find_last_not_of(' ');
  // " ..x.txt  " gives "x.txt". A name made only of these characters has no start and becomes
  // empty.
  name = start == std::string::npos ? std::string() : name.substr(start, end + 1 - start);
  if (name.empty()) return kMadeUpFileName;
  if (name.size() <= kMaxFileNameBytes) return name;
  const std::size_t dot = ExtensionStart(name);
  // An extension of at most 16 bytes, dot included, survives the cut; a longer one is cut as part
  // of the stem.
  const std::string extension =
      dot != std::string::npos && name.size() - dot <= kMaxKeptExtensionBytes ? name.substr(dot)
                                                                              : std::string();
  const std::size_t stem = name.size() - extension.size();
  // For a 300-byte name ending ".pdf", the stem gets at most 200 - 4 = 196 bytes, and ".pdf" goes
  // back on after it.
  return name.substr(0, Utf8CutLength(name.data(), stem, kMaxFileNameBytes - extension.size())) +
         extension;
}

std::string NumberedFileName(const std::string& name, int number) {
  if (number == 0) return name;
  const std::size_t dot = ExtensionStart(name);
  const std::string numbered = " (" + std::to_string(number) + ")";
  if (dot == std::string::npos) return name + numbered;
  // "report.pdf" with 2 gives "report (2).pdf"; ".profile" with 1 gives ".profile (1)".
  return name.substr(0, dot) + numbered + name.substr(dot);
}

}  // namespace engine
