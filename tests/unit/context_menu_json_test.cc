// The context menu event's JSON: every field present, texts escaped so that the whole is ASCII.
#include "context_menu_json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::ContextMenuJson;
using engine::ContextMenuTarget;

TEST(ContextMenuJson, AbsentTextsAreNull) {
  ContextMenuTarget target;
  target.x = 12;
  target.y = -3;
  EXPECT_EQ(ContextMenuJson(target),
            R"({"x":12,"y":-3,"link":null,"image":null,"selection":null,"editable":false})");
}

TEST(ContextMenuJson, TextsAreEscaped) {
  const struct {
    std::string text;
    std::string json;
  } cases[] = {
      {"", R"("")"},
      {"plain https://example.org/a?b=1&c", R"("plain https://example.org/a?b=1&c")"},
      {"quote \" backslash \\ slash /", R"("quote \" backslash \\ slash /")"},
      {"tab\tline\ncarriage\r \x01\x1f\x7f",
       R"("tab\u0009line\u000acarriage\u000d \u0001\u001f\u007f")"},
      {"\xC3\xA9\xE6\xBC\xA2", R"("\u00e9\u6f22")"},
      {"\xF0\x9F\x98\x80", R"("\ud83d\ude00")"},
      {"\xE2\x80\xA8\xE2\x80\xA9", R"("\u2028\u2029")"},
      {"bad \xFF\xC3 end", R"("bad \ufffd\ufffd end")"},
  };
  for (const auto& c : cases) {
    ContextMenuTarget target;
    target.selection = c.text;
    target.editable = true;
    EXPECT_EQ(ContextMenuJson(target),
              R"({"x":0,"y":0,"link":null,"image":null,"selection":)" + c.json +
                  R"(,"editable":true})")
        << c.text;
  }
}

TEST(ContextMenuJson, EveryField) {
  ContextMenuTarget target;
  target.x = 120;
  target.y = 48;
  target.link = "https://example.org/a";
  target.image = "data:image/gif;base64,R0=";
  target.selection = "some text";
  EXPECT_EQ(ContextMenuJson(target),
            R"({"x":120,"y":48,"link":"https://example.org/a","image":"data:image/gif;base64,R0=",)"
            R"("selection":"some text","editable":false})");
}

}  // namespace
