// Process messages as they cross between processes: what is carried, and what is refused.
#include "message_codec.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// One row of bad input for DecodeMessage: `why` is printed when the row fails and `name` is passed
// as the message name. A null `parameters` makes the row hand the decoder a null GVariant instead
// of parsed text.
struct Refused {
  const char* why;
  std::string name;
  const char* parameters;  // GVariant text; null for none
};

// Encodes and decodes `list` as a message named "m"; null when either side refuses it. The
// number of files the message carried goes to `files`.
CefRefPtr<CefProcessMessage> RoundTrip(CefListValue& list, std::string& error,
                                       int* files = nullptr) {
  // The encoder appends any descriptor it attaches to this list. The count is read before decoding
  // because MessageFiles takes the descriptors out of the list, leaving its length at 0, as
  // ClosesAttachedDescriptors shows.
  GUnixFDList* attached = g_unix_fd_list_new();
  GVariant* wire = engine::EncodeArguments(list, attached, error);
  if (files) *files = g_unix_fd_list_get_length(attached);
  CefRefPtr<CefProcessMessage> received;
  if (wire) {
    // ref_sink takes over a floating encoder result, so the unref after decoding drops the one
    // reference this helper holds.
    g_variant_ref_sink(wire);
    // The MessageFiles temporary lasts only until the end of this statement. When it goes it
    // closes the descriptors it took, so any memory file must be read by the time DecodeMessage
    // returns.
    received = engine::DecodeMessage("m", wire, engine::MessageFiles(attached), error);
    g_variant_unref(wire);
  }
  // The descriptors were already taken out of the list, so this unref only releases the list
  // itself.
  g_object_unref(attached);
  return received;
}

// Decodes parameters written as GVariant text, with `files` as the message's descriptors.
CefRefPtr<CefProcessMessage> Decode(const char* name, const std::string& text,
                                    std::string& error, std::vector<int> files = {}) {
  // The parsed variant is floating, and sinking it makes the unref below its single release. A
  // text that does not parse fails the EXPECT, which prints only 80 characters so that a text as
  // long as the 160000-entry list does not flood the log.
  GVariant* parameters =
      g_variant_ref_sink(g_variant_parse(nullptr, text.c_str(), nullptr, nullptr, nullptr));
  EXPECT_TRUE(parameters) << text.substr(0, 80);
  // The list takes ownership of the descriptors in `files`, so the callers never close a
  // MemoryFile or pipe end that they pass in here.
  GUnixFDList* list = g_unix_fd_list_new_from_array(files.data(), int(files.size()));
  CefRefPtr<CefProcessMessage> message;
  if (parameters) {
    message = engine::DecodeMessage(name, parameters, engine::MessageFiles(list), error);
    g_variant_unref(parameters);
  }
  g_object_unref(list);
  return message;
}

// A memory file holding `text`.
int MemoryFile(const std::string& text) {
  // MFD_CLOEXEC keeps the descriptor out of child processes. The write check is only an EXPECT, so
  // after a short write the descriptor is still returned and the decode sees a shorter file.
  const int fd = memfd_create("test-text", MFD_CLOEXEC);
  EXPECT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
  return fd;
}

// Entries 5 and 6 test the edges of the string path. A string holding an inner and a trailing NUL
// must come back at its full four bytes, and an empty string must come back as a string, not as
// null.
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
  // Each bound is tried at its limit and one past it. Text is split over two strings, each well
  // under the bound, so a refusal there can only come from the sum across the message. For an odd
  // total the second string gets the extra byte.
  const Case kCases[] = {
      {"most arguments", engine::kMaxArguments, 0, true},
      {"one argument too many", engine::kMaxArguments + 1, 0, false},
      {"most text", 2, engine::kMaxTextBytes, true},
      {"one byte too many", 2, engine::kMaxTextBytes + 1, false},
  };
  for (const Case& c : kCases) {
    CefRefPtr<CefListValue> list = CefListValue::Create();
    // SetSize fills the list with null entries, so the argument-count rows carry only nulls. The
    // text rows use just the first two slots.
    list->SetSize(c.arguments);
    if (c.text_bytes) {
      list->SetString(0, std::string(c.text_bytes / 2, 'x'));
      list->SetString(1, std::string(c.text_bytes - c.text_bytes / 2, 'y'));
    }
    std::string error;
    GUnixFDList* files = g_unix_fd_list_new();
    GVariant* wire = engine::EncodeArguments(*list, files, error);
    EXPECT_EQ(wire != nullptr, c.carried) << c.what;
    // A refusal must also give a reason, and a message that is carried must leave `error` empty.
    EXPECT_EQ(error.empty(), c.carried) << c.what;
    if (wire) g_variant_unref(g_variant_ref_sink(wire));
    g_object_unref(files);
  }
}

// A crafted sender is not bound by the encoder: the receiver checks for itself, and refuses an
// over-wide list before it looks at any entry.
TEST(MessageCodec, RefusesOversizedMessagesFromACraftedSender) {
  // The list is written as GVariant text, so no encoder bound stands in the way. The error must
  // name the exact count of 160000.
  std::string wide = "[";
  for (int i = 0; i < 160000; ++i) wide += i ? ", <true>" : "<true>";
  wide += "]";
  std::string error;
  EXPECT_FALSE(Decode("m", wide, error));
  EXPECT_NE(error.find("160000 arguments"), std::string::npos) << error;

  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("av"));
  // Two inline byte arrays of kMaxTextBytes / 2 + 1 bytes each. Either one alone is under the
  // bound, but together they pass it by one or two bytes, so the receiver must sum text across
  // entries.
  const std::string half(engine::kMaxTextBytes / 2 + 1, 'z');
  for (int i = 0; i < 2; ++i) {
    g_variant_builder_add(&builder, "v",
                          g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, half.data(), half.size(), 1));
  }
  GVariant* long_text = g_variant_ref_sink(g_variant_builder_end(&builder));
  error.clear();
  // A default MessageFiles stands for a message that carries no descriptors.
  EXPECT_FALSE(engine::DecodeMessage("m", long_text, engine::MessageFiles(), error));
  EXPECT_NE(error.find("longer than"), std::string::npos) << error;
  g_variant_unref(long_text);
}

TEST(MessageCodec, ClosesAttachedDescriptors) {
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  // The list now owns both pipe ends, so the test never closes them itself.
  GUnixFDList* descriptors = g_unix_fd_list_new_from_array(pipe_ends, 2);  // takes both
  {
    const engine::MessageFiles files(descriptors);
    EXPECT_EQ(files.size(), 2u);
    EXPECT_EQ(g_unix_fd_list_get_length(descriptors), 0) << "taken out of the list";
  }
  // Once the MessageFiles is out of scope, F_GETFD fails on both numbers, which shows its
  // destructor closed them. The list unref below then has nothing left to close.
  for (int fd : pipe_ends) EXPECT_EQ(fcntl(fd, F_GETFD), -1) << "descriptor " << fd << " open";
  g_object_unref(descriptors);
  // A null list is accepted and yields zero files.
  const engine::MessageFiles none(nullptr);
  EXPECT_EQ(none.size(), 0u);
}

// Texts from kOutOfLineBytes on travel in memory files of their own, the rest in the message.
TEST(MessageCodec, LargeTextsTravelInMemoryFiles) {
  // The string is kOutOfLineBytes - 2 bytes plus a two-byte non-ASCII tail, which puts it exactly
  // at the threshold with the last character spanning the edge.
  const std::string large = std::string(engine::kOutOfLineBytes - 2, 'x') + "\xC3\xA9";
  CefRefPtr<CefListValue> list = CefListValue::Create();
  list->SetString(0, large);
  list->SetInt(1, 7);
  // This string is one byte under the threshold and stays in the message, so only entries 0 and 3
  // go to files.
  list->SetString(2, std::string(engine::kOutOfLineBytes - 1, 'y'));
  list->SetString(3, large);
  std::string error;
  int files = 0;
  CefRefPtr<CefProcessMessage> received = RoundTrip(*list, error, &files);
  ASSERT_TRUE(received) << error;
  // Two files for two large texts: the repeated `large` gets its own file and does not share one.
  EXPECT_EQ(files, 2);
  CefRefPtr<CefListValue> got = received->GetArgumentList();
  EXPECT_EQ(got->GetString(0).ToString(), large);
  EXPECT_EQ(got->GetInt(1), 7);
  EXPECT_EQ(got->GetString(2).ToString(), std::string(engine::kOutOfLineBytes - 1, 'y'));
  EXPECT_EQ(got->GetString(3).ToString(), large);
}

// The files come from the other process: only memory files that hold the whole text are read, and
// what they hold is checked like any text.
TEST(MessageCodec, OutOfLineTextsAreCheckedLikeTheRest) {
  std::string error;
  CefRefPtr<CefProcessMessage> message =
      Decode("m", "[<(handle 0, uint64 4)>]", error, {MemoryFile("ab\xFF" "c")});
  ASSERT_TRUE(message) << error;
  EXPECT_EQ(message->GetArgumentList()->GetString(0).ToString(), "ab\xEF\xBF\xBD" "c");

  // This pipe holds the same four bytes as the memory files, so a refusal of the pipe row depends
  // on the kind of file and not on its content.
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  ASSERT_EQ(write(pipe_ends[1], "abcd", 4), 4);
  close(pipe_ends[1]);
  // Each row breaks a valid read in one way: an index past the one file, an index of -1, a length
  // one past the file, a pipe, a length past the message bound, and a length that passes the bound
  // only once the one-byte inline text is added.
  const struct {
    const char* why;
    std::string parameters;
    std::vector<int> files;
  } kRefused[] = {
      {"no such file", "[<(handle 1, uint64 4)>]", {MemoryFile("abcd")}},
      {"negative index", "[<(handle -1, uint64 4)>]", {MemoryFile("abcd")}},
      {"file shorter than the text", "[<(handle 0, uint64 5)>]", {MemoryFile("abcd")}},
      {"a pipe, whose read could block", "[<(handle 0, uint64 4)>]", {pipe_ends[0]}},
      {"over the bound of a message",
       "[<(handle 0, uint64 " + std::to_string(engine::kMaxTextBytes + 1) + ")>]",
       {MemoryFile("abcd")}},
      {"over the bound with the inline text",
       "[<@ay [0x61]>, <(handle 0, uint64 " + std::to_string(engine::kMaxTextBytes) + ")>]",
       {MemoryFile("abcd")}},
  };
  for (const auto& row : kRefused) {
    error.clear();
    // Decode hands each row's descriptors to a list of its own, which owns them from then on. The
    // pipe's read end is closed that way, and its write end was already closed above.
    EXPECT_FALSE(Decode("m", row.parameters, error, row.files)) << row.why;
    EXPECT_FALSE(error.empty()) << row.why;
  }
}

TEST(MessageCodec, RefusesMalformedMessages) {
  // The name rows pair a bad name with a valid empty list. The parameter rows pin the wire shape:
  // only an array of variants is taken, and text must come as bytes, so a GVariant string entry is
  // refused like the uint32, int64 and nested-list entries.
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
    // A row without parameter text passes null, which the decoder must refuse as a message with no
    // parameters.
    GVariant* parameters =
        row.parameters ? g_variant_ref_sink(g_variant_parse(nullptr, row.parameters, nullptr,
                                                            nullptr, nullptr))
                       : nullptr;
    // This catches a typo in a row's text, which would otherwise only test the null path.
    ASSERT_TRUE(!row.parameters || parameters) << row.why;
    std::string error;
    EXPECT_FALSE(engine::DecodeMessage(row.name.c_str(), parameters, engine::MessageFiles(), error))
        << row.why;
    EXPECT_FALSE(error.empty()) << row.why;
    if (parameters) g_variant_unref(parameters);
  }
}

// The name bound is inclusive: kMaxNameBytes bytes is accepted here, while one byte more is
// refused in RefusesMalformedMessages.
TEST(MessageCodec, AcceptsTheLongestName) {
  const std::string name(engine::kMaxNameBytes, 'n');
  GVariant* empty = g_variant_ref_sink(g_variant_parse(nullptr, "@av []", nullptr, nullptr, nullptr));
  std::string error;
  EXPECT_TRUE(engine::DecodeMessage(name.c_str(), empty, engine::MessageFiles(), error)) << error;
  g_variant_unref(empty);
}

}  // namespace

namespace {

// What a message costs its receiver to read, known before reading it.
TEST(MessageCodec, TellsTheOutOfLineBytesBeforeReading) {
  // Inline entries cost nothing, and two handles of 5 and 7 bytes add up to 12, with the int
  // between them skipped. The sum follows the lengths even when handle 0 is named twice. Both
  // large rows come out at exactly kMaxTextBytes, including one length at the top of uint64 that
  // must not wrap. A value that is not a list costs 0.
  const struct {
    const char* parameters;
    std::size_t bytes;
  } kCases[] = {
      {"@av []", 0},
      {"[<true>, <@ay [0x61]>]", 0},
      {"[<(handle 0, uint64 5)>, <7>, <(handle 1, uint64 7)>]", 12},
      {"[<(handle 0, uint64 16777216)>, <(handle 0, uint64 16777216)>]", engine::kMaxTextBytes},
      {"[<(handle 0, uint64 18446744073709551615)>]", engine::kMaxTextBytes},
      {"@s 'not a list'", 0},
  };
  for (const auto& c : kCases) {
    GVariant* parameters =
        g_variant_ref_sink(g_variant_parse(nullptr, c.parameters, nullptr, nullptr, nullptr));
    ASSERT_TRUE(parameters) << c.parameters;
    EXPECT_EQ(engine::OutOfLineBytes(parameters), c.bytes) << c.parameters;
    g_variant_unref(parameters);
  }
}

}  // namespace
