// Process messages as they cross between processes: what is carried, and what is refused.
#include "message_codec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Refused {
  const char* why;
  std::string name;
  const char* parameters;  // GVariant text; null for none
};

TEST(MessageCodec, CarriesEveryArgumentType) {
  CefRefPtr<CefProcessMessage> sent = CefProcessMessage::Create("kinds");
  CefRefPtr<CefListValue> list = sent->GetArgumentList();
  list->SetBool(0, true);
  list->SetInt(1, -7);
  list->SetDouble(2, 2.5);
  list->SetString(3, "t\xc3\xa9xt");
  list->SetNull(4);
  GVariant* wire = g_variant_ref_sink(engine::EncodeArguments(*list));
  std::string error;
  CefRefPtr<CefProcessMessage> received = engine::DecodeMessage("kinds", wire, error);
  g_variant_unref(wire);
  ASSERT_TRUE(received) << error;
  CefRefPtr<CefListValue> got = received->GetArgumentList();
  EXPECT_EQ(received->GetName().ToString(), "kinds");
  ASSERT_EQ(got->GetSize(), 5u);
  EXPECT_TRUE(got->GetBool(0));
  EXPECT_EQ(got->GetInt(1), -7);
  EXPECT_EQ(got->GetDouble(2), 2.5);
  EXPECT_EQ(got->GetString(3).ToString(), "t\xc3\xa9xt");
  EXPECT_EQ(got->GetType(4), VTYPE_NULL);
}

TEST(MessageCodec, RefusesMalformedMessages) {
  const Refused kRows[] = {
      {"empty name", "", "@av []"},
      {"control character", "a\nb", "@av []"},
      {"name too long", std::string(engine::kMaxNameBytes + 1, 'n'), "@av []"},
      {"not UTF-8", "\xff", "@av []"},
      {"no parameters", "m", nullptr},
      {"not a list", "m", "@s 'x'"},
      {"tuple instead of list", "m", "(1, 2)"},
      {"unsigned entry", "m", "[<uint32 1>]"},
      {"nested list entry", "m", "[<[<1>]>]"},
      {"byte string entry", "m", "[<b'x'>]"},
  };
  for (const Refused& row : kRows) {
    GVariant* parameters =
        row.parameters ? g_variant_ref_sink(g_variant_parse(nullptr, row.parameters, nullptr,
                                                            nullptr, nullptr))
                       : nullptr;
    ASSERT_TRUE(!row.parameters || parameters) << row.why;
    std::string error;
    EXPECT_FALSE(engine::DecodeMessage(row.name.c_str(), parameters, error)) << row.why;
    EXPECT_FALSE(error.empty()) << row.why;
    if (parameters) g_variant_unref(parameters);
  }
}

TEST(MessageCodec, AcceptsTheLongestName) {
  const std::string name(engine::kMaxNameBytes, 'n');
  GVariant* empty = g_variant_ref_sink(g_variant_parse(nullptr, "@av []", nullptr, nullptr, nullptr));
  std::string error;
  EXPECT_TRUE(engine::DecodeMessage(name.c_str(), empty, error)) << error;
  g_variant_unref(empty);
}

}  // namespace
