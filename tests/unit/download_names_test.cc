/*
 * Checks how a suggested download name becomes a name to save under. PlainFileName keeps only the
 * last path part, strips dots and spaces from the ends, turns control and directional characters
 * into underscores, replaces bytes that are not valid UTF-8, and falls back to "download" when
 * nothing is left. Long names are cut to kMaxFileNameBytes, and NumberedFileName adds a counter.
 */
#include "download_names.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

TEST(PlainFileName, KeepsOnlyAPlainName) {
  struct Case {
    std::string suggested;
    std::string plain;
  };
  // Both slash kinds end a path part, so "dir/" leaves nothing and gets the fallback, while
  // ".bashrc" loses its leading dot like any name that starts with dots.
  const Case cases[] = {
      {"report.txt", "report.txt"},
      {"../../escape", "escape"},
      {"a/b", "b"},
      {"..\\..\\windows.ini", "windows.ini"},
      {"dir/", "download"},
      {"", "download"},
      {".", "download"},
      {"..", "download"},
      {"...", "download"},
      {" .. ", "download"},
      {".bashrc", "bashrc"},
      {"a\nb.txt", "a_b.txt"},
      {std::string("nul\0.txt", 8), "nul\xEF\xBF\xBD.txt"},
      {"tab\there", "tab_here"},
      {"\xE2\x80\xAEtxt.exe", "_txt.exe"},  // a right-to-left override
      {"caf\xC3\xA9.txt", "caf\xC3\xA9.txt"},
      {"bad\xFF.txt", "bad\xEF\xBF\xBD.txt"},
      {"  spaced  ", "spaced"},
  };
  // Streaming the suggested name makes a failure show which case it was.
  for (const Case& c : cases) EXPECT_EQ(PlainFileName(c.suggested), c.plain) << c.suggested;
}

TEST(PlainFileName, ALongNameIsCutKeepingItsExtension) {
  const std::string cut = PlainFileName(std::string(300, 'n') + ".txt");
  // The four bytes of ".txt" are kept, so only kMaxFileNameBytes - 4 bytes of the stem remain.
  EXPECT_EQ(cut, std::string(kMaxFileNameBytes - 4, 'n') + ".txt");
  // Two-byte characters are never split.
  const std::string wide = PlainFileName(std::string(301, 'a') + std::string(100, '\xC3'));
  EXPECT_LE(wide.size(), kMaxFileNameBytes);
  std::string letters;
  for (int i = 0; i < 150; ++i) letters += "\xC3\xA9";
  const std::string accented = PlainFileName("x" + letters);
  EXPECT_LE(accented.size(), kMaxFileNameBytes);
  // The name is one ASCII byte and 150 two-byte characters, 301 bytes in all, so a cut that keeps
  // whole characters leaves 1 + 2k bytes, an odd count.
  EXPECT_EQ(accented.size() % 2, 1u);
}

TEST(NumberedFileName, NumbersBeforeTheExtension) {
  EXPECT_EQ(NumberedFileName("a.txt", 0), "a.txt");
  EXPECT_EQ(NumberedFileName("a.txt", 1), "a (1).txt");
  // Only the last dot starts the extension.
  EXPECT_EQ(NumberedFileName("archive.tar.gz", 2), "archive.tar (2).gz");
  EXPECT_EQ(NumberedFileName("download", 3), "download (3)");
  // A leading dot does not start an extension, so the counter goes at the end.
  EXPECT_EQ(NumberedFileName(".hidden", 1), ".hidden (1)");
}

}  // namespace
}  // namespace engine
