// A menu as the popup's document receives it: JSON that script parses back to the same labels.
#include "option_menu_data.h"

#include <gtest/gtest.h>
#include <jsc/jsc.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::OptionItem;

// Lets unique_ptr release GObjects with g_object_unref instead of delete.
struct Unref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, Unref>;

// Parses `json` as script would and answers the expression `read` evaluated on it as `menu`.
std::string ParsedBack(const std::string& json, const char* read) {
  // Each call uses a fresh context, so no value from one parse is seen by the next.
  GObjectPtr<JSCContext> context(jsc_context_new());
  GObjectPtr<JSCValue> menu(jsc_value_new_from_json(context.get(), json.c_str()));
  EXPECT_TRUE(menu && jsc_value_is_object(menu.get())) << json;
  // The expectation above already records the failure, and returning here avoids handing a null
  // value to the context.
  if (!menu) return "";
  jsc_context_set_value(context.get(), "menu", menu.get());
  GObjectPtr<JSCValue> value(jsc_context_evaluate(context.get(), read, -1));
  // The string comes back allocated, so it is freed with g_free, and a null result reads as empty.
  char* text = jsc_value_to_string(value.get());
  std::string result = text ? text : "";
  g_free(text);
  return result;
}

TEST(OptionMenuData, LabelsSurviveWhateverTheyHold) {
  // The labels hold markup, text meant to close the JSON, backslashes and escapes, control bytes,
  // non-ASCII text and nothing at all. Each must be parsed back byte for byte.
  const std::string kLabels[] = {
      "plain",
      "<img src=x onerror=\"alert(1)\">",
      "\"}]}); alert(1); ({\"a\":[{\"",
      "back\\slash \\\" \\u0041 </script>",
      std::string("control \x01\x1f\t\n\r\x7f end"),
      "\xC3\xA9\xE6\xBC\xA2\xF0\x9F\x98\x80 \xE2\x80\xA8 \xE2\x80\xA9",
      "",
  };
  std::vector<OptionItem> items;
  for (const std::string& label : kLabels) items.push_back({label});
  const std::string json =
      engine::OptionMenuJson(7, engine::PopupMetrics::ForElementHeight(31), items);
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(ParsedBack(json, ("menu.items[" + std::to_string(i) + "].label").c_str()),
              kLabels[i]);
  }
}

TEST(OptionMenuData, InvalidUtf8BecomesReplacementCharacters) {
  // The literal is split so that "b" is not read as part of the \xFF escape. The trailing \xC3 has
  // no continuation byte and is replaced like \xFF.
  EXPECT_EQ(engine::JsonString("a\xFF" "b\xC3"), "\"a\xEF\xBF\xBD" "b\xEF\xBF\xBD\"");
}

// ForElementHeight(40) gives font 20, row 30, padding 10, border 1 and scrollbar 10, and selected
// is the index of the selected item.
TEST(OptionMenuData, CarriesTheSerialMetricsFlagsAndSelection) {
  std::vector<OptionItem> items(4);
  items[0].group_label = true;
  items[1].group_child = true;
  items[2].enabled = false;
  items[3].selected = true;
  const std::string json =
      engine::OptionMenuJson(12, engine::PopupMetrics::ForElementHeight(40), items);
  EXPECT_EQ(ParsedBack(json, "[menu.serial, menu.font, menu.row, menu.padding, menu.border,"
                             " menu.scrollbar, menu.selected].join()"),
            "12,20,30,10,1,10,3");
  // Unary + turns the booleans into 1 and 0. Items are enabled unless set otherwise.
  EXPECT_EQ(ParsedBack(json, "menu.items.map(i => [+i.group, +i.child, +i.enabled]).join('|')"),
            "1,0,1|0,1,1|0,0,0|0,0,1");
  items[3].selected = false;
  // With no item selected, selected is -1. Default metrics are enough here.
  EXPECT_EQ(ParsedBack(engine::OptionMenuJson(1, {}, items), "menu.selected"), "-1");
}

}  // namespace
