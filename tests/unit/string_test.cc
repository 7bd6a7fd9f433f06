#include <gtest/gtest.h>

#include "cef_string.h"

namespace {

struct StringCase {
  const char* name;
  std::string utf8;
  std::u16string utf16;
};

class Utf8RoundTrip : public testing::TestWithParam<StringCase> {};

TEST_P(Utf8RoundTrip, ConvertsBothWays) {
  const StringCase& c = GetParam();
  const CefString text(c.utf8);
  EXPECT_EQ(text.ToString16(), c.utf16);
  EXPECT_EQ(text.ToString(), c.utf8);
  EXPECT_EQ(CefString(c.utf16).ToString(), c.utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Strings, Utf8RoundTrip,
    testing::Values(StringCase{"empty", "", u""}, StringCase{"ascii", "renderer", u"renderer"},
                    StringCase{"two_byte", "caf\xC3\xA9", u"caf\u00E9"},
                    StringCase{"three_byte", "\xE2\x82\xAC 5", u"\u20AC 5"},
                    StringCase{"four_byte", "\xF0\x9F\x98\x80!", u"\U0001F600!"},
                    StringCase{"embedded_nul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)}),
    [](const testing::TestParamInfo<StringCase>& info) { return info.param.name; });

TEST(CefStringTest, NullPointerGivesEmptyString) {
  EXPECT_TRUE(CefString(static_cast<const char*>(nullptr)).empty());
  EXPECT_TRUE(CefString(static_cast<const char16_t*>(nullptr)).empty());
}

class MalformedUtf8 : public testing::TestWithParam<StringCase> {};

// Bad bytes become U+FFFD one by one, and nothing valid after them is lost.
TEST_P(MalformedUtf8, ReplacesBadBytesAndKeepsTheRest) {
  EXPECT_EQ(CefString(GetParam().utf8).ToString16(), GetParam().utf16);
}

INSTANTIATE_TEST_SUITE_P(
    Strings, MalformedUtf8,
    testing::Values(StringCase{"lone_continuation", "a\x80z", u"a\uFFFDz"},
                    StringCase{"truncated_at_end", "ab\xE2\x82", u"ab\uFFFD\uFFFD"},
                    StringCase{"overlong_slash", "\xC0\xAF/", u"\uFFFD\uFFFD/"},
                    StringCase{"encoded_surrogate", "\xED\xA0\x80x", u"\uFFFD\uFFFD\uFFFDx"},
                    StringCase{"beyond_unicode", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                    StringCase{"invalid_lead", "\xFF\xFEok", u"\uFFFD\uFFFDok"}),
    [](const testing::TestParamInfo<StringCase>& info) { return info.param.name; });

TEST(CefStringTest, UnpairedSurrogatesBecomeReplacementInUtf8) {
  EXPECT_EQ(CefString(std::u16string(u"a\xD800z")).ToString(), "a\xEF\xBF\xBDz");
  EXPECT_EQ(CefString(std::u16string(u"\xDC00")).ToString(), "\xEF\xBF\xBD");
}

// Long ASCII runs are copied many units at a time: a character of any width, at any position
// around those blocks, must stop the run exactly there.
TEST(CefStringTest, LongTextsConvertWithAnyCharacterAnywhere) {
  const struct {
    const char* utf8;
    std::u16string utf16;
  } kInserts[] = {{"\xC3\xA9", u"\u00E9"},          // below 0x100: packs without saturating
                  {"\xC4\x80", u"\u0100"},
                  {"\xF0\x9F\x98\x80", u"\U0001F600"},  // surrogates read as negative 16-bit
                  {"\x7F", u"\x7F"}};
  for (const auto& insert : kInserts) {
    for (std::size_t at = 0; at <= 40; ++at) {
      const std::string utf8 =
          std::string(at, 'a') + insert.utf8 + std::string(40 - at, 'b');
      const std::u16string utf16 =
          std::u16string(at, u'a') + insert.utf16 + std::u16string(40 - at, u'b');
      ASSERT_EQ(CefString(utf8).ToString16(), utf16) << insert.utf8 << " at " << at;
      ASSERT_EQ(CefString(utf16).ToString(), utf8) << insert.utf8 << " at " << at;
    }
  }
}

TEST(CefStringTest, ComparesByContent) {
  EXPECT_EQ(CefString("renderer"), CefString(u"renderer"));
  EXPECT_NE(CefString("renderer"), CefString("Renderer"));
  EXPECT_NE(CefString("renderer"), CefString("renderer "));
}

}  // namespace

namespace {

// A string made from UTF-8 keeps those bytes, moved in rather than copied, and its copies share
// them: megabytes a page sends are not copied on their way to the host.
TEST(CefStringTest, TextsMadeFromUtf8AreSharedNotCopied) {
  std::string large(1 << 20, 'x');
  const char* const bytes = large.data();
  const CefString text(std::move(large));
  EXPECT_EQ(text.ToSharedString()->data(), bytes);
  const CefString copy = text;
  EXPECT_EQ(copy.ToSharedString().get(), text.ToSharedString().get());
  EXPECT_EQ(copy.ToString16().size(), std::size_t(1 << 20)) << "UTF-16 made when asked for";
}

// The same text compares equal whichever form it was made from; a lone surrogate is not U+FFFD.
TEST(CefStringTest, EqualityDoesNotDependOnTheFormMadeFrom) {
  EXPECT_EQ(CefString("caf\xC3\xA9"), CefString(std::u16string(u"caf\u00E9")));
  EXPECT_EQ(CefString(std::u16string(u"\U0001F600")), CefString("\xF0\x9F\x98\x80"));
  EXPECT_NE(CefString(std::u16string(u"a\xD800")), CefString("a\xEF\xBF\xBD"));
  EXPECT_NE(CefString("ab"), CefString("abc"));
  EXPECT_EQ(CefString(""), CefString(std::u16string()));
  EXPECT_LT(CefString("a"), CefString(std::u16string(u"b")));
}

TEST(CefStringTest, TellsValidUtf8Anywhere) {
  const struct {
    const char* what;
    std::string bytes;
    bool valid;
  } kCases[] = {
      {"empty", "", true},
      {"ASCII", "plain text", true},
      {"NUL", std::string("a\0b", 3), true},
      {"two to four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true},
      {"the replacement character itself", "\xEF\xBF\xBD", true},
      {"lone continuation", "a\x80", false},
      {"cut at the end", "\xE2\x82", false},
      {"overlong", "\xC0\xAF", false},
      {"encoded surrogate", "\xED\xA0\x80", false},
      {"beyond Unicode", "\xF4\x90\x80\x80", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(cef_string::IsValidUtf8(c.bytes.data(), c.bytes.size()), c.valid) << c.what;
    // Around and across the 64-byte blocks that ASCII is checked in.
    for (std::size_t at : {0, 1, 15, 16, 63, 64, 65, 127, 200}) {
      const std::string long_text = std::string(at, 'a') + c.bytes + std::string(70, 'b');
      EXPECT_EQ(cef_string::IsValidUtf8(long_text.data(), long_text.size()), c.valid)
          << c.what << " at " << at;
    }
  }
}

}  // namespace
