// Process messages as they cross between processes: what is carried, and what is refused.
#include "message_codec.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace {

struct Refused {
  const char* why;
  std::string name;
  const char* parameters;  // GVariant text; null for none
};

// Encodes and decodes `list` as a message named "m"; null when either side refuses it.
CefRefPtr<CefProcessMessage> RoundTrip(CefListValue& list, std::string& error) {
  GVariant* wire = engine::EncodeArguments(list, error);
  if (!wire) return nullptr;
  g_variant_ref_sink(wire);
  CefRefPtr<CefProcessMessage> received = engine::DecodeMessage("m", wire, error);
  g_variant_unref(wire);
  return received;
}

// Decodes parameters written as GVariant text.
CefRefPtr<CefProcessMessage> Decode(const char* name, const std::string& text,
                                    std::string& error) {
  GVariant* parameters =
      g_variant_ref_sink(g_variant_parse(nullptr, text.c_str(), nullptr, nullptr, nullptr));
  EXPECT_TRUE(parameters) << text.substr(0, 80);
  if (!parameters) return nullptr;
  CefRefPtr<CefProcessMessage> message = engine::DecodeMessage(name, parameters, error);
  g_variant_unref(parameters);
  return message;
}

TEST(MessageCodec, CarriesEveryArgumentType) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  list->SetBool(0, true);
  list->SetInt(1, -7);
  list->SetDouble(2, 2.5);
  list->SetString(3, "t\xc3\xa9xt");
  list->SetNull(4);
  list->SetString(5, std::string("a\0b\0", 4));
  list->SetString(6, "");
  std::string error;
  CefRefPtr<CefProcessMessage> received = RoundTrip(*list, error);
  ASSERT_TRUE(received) << error;
  CefRefPtr<CefListValue> got = received->GetArgumentList();
  EXPECT_EQ(received->GetName().ToString(), "m");
  ASSERT_EQ(got->GetSize(), 7u);
  EXPECT_TRUE(got->GetBool(0));
  EXPECT_EQ(got->GetInt(1), -7);
  EXPECT_EQ(got->GetDouble(2), 2.5);
  EXPECT_EQ(got->GetString(3).ToString(), "t\xc3\xa9xt");
  EXPECT_EQ(got->GetType(4), VTYPE_NULL);
  EXPECT_EQ(got->GetString(5).ToString(), std::string("a\0b\0", 4)) << "cut at NUL";
  EXPECT_EQ(got->GetType(6), VTYPE_STRING);
}

// Bounds hold on both sides: the sender refuses what the receiver would drop.
TEST(MessageCodec, BoundsTheArgumentCountAndTheText) {
  struct Case {
    const char* what;
    std::size_t arguments;
    std::size_t text_bytes;  // split over two string arguments
    bool carried;
  };
  const Case kCases[] = {
      {"most arguments", engine::kMaxArguments, 0, true},
      {"one argument too many", engine::kMaxArguments + 1, 0, false},
      {"most text", 2, engine::kMaxTextBytes, true},
      {"one byte too many", 2, engine::kMaxTextBytes + 1, false},
  };
  for (const Case& c : kCases) {
    CefRefPtr<CefListValue> list = CefListValue::Create();
    list->SetSize(c.arguments);
    if (c.text_bytes) {
      list->SetString(0, std::string(c.text_bytes / 2, 'x'));
      list->SetString(1, std::string(c.text_bytes - c.text_bytes / 2, 'y'));
    }
    std::string error;
    EXPECT_EQ(bool(engine::EncodeArguments(*list, error) != nullptr), c.carried) << c.what;
    EXPECT_EQ(error.empty(), c.carried) << c.what;
  }
}

// A crafted sender is not bound by the encoder: the receiver checks for itself, and refuses an
// over-wide list before it looks at any entry.
TEST(MessageCodec, RefusesOversizedMessagesFromACraftedSender) {
  std::string wide = "[";
  for (int i = 0; i < 160000; ++i) wide += i ? ", <true>" : "<true>";
  wide += "]";
  std::string error;
  EXPECT_FALSE(Decode("m", wide, error));
  EXPECT_NE(error.find("160000 arguments"), std::string::npos) << error;

  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("av"));
  const std::string half(engine::kMaxTextBytes / 2 + 1, 'z');
  for (int i = 0; i < 2; ++i) {
    g_variant_builder_add(&builder, "v",
                          g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, half.data(), half.size(), 1));
  }
  GVariant* long_text = g_variant_ref_sink(g_variant_builder_end(&builder));
  error.clear();
  EXPECT_FALSE(engine::DecodeMessage("m", long_text, error));
  EXPECT_NE(error.find("longer than"), std::string::npos) << error;
  g_variant_unref(long_text);
}

TEST(MessageCodec, ClosesAttachedDescriptors) {
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  GUnixFDList* descriptors = g_unix_fd_list_new_from_array(pipe_ends, 2);  // takes both
  engine::CloseAttachedDescriptors(descriptors);
  for (int fd : pipe_ends) EXPECT_EQ(fcntl(fd, F_GETFD), -1) << "descriptor " << fd << " open";
  g_object_unref(descriptors);
  engine::CloseAttachedDescriptors(nullptr);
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
      {"int64 entry", "m", "[<int64 1>]"},
      {"string entry", "m", "[<'x'>]"},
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
