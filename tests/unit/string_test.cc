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
