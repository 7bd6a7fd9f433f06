// The renderer's messages as the browser side hands them on: large ones read on a worker thread
// and picked up by a later pump, every one in the order it came.
#include "renderer_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RendererMessagesTest : public testing::Test {
 protected:
  // Encodes `text` as the one argument of a message named `name` and hands it to `messages`.
  static void Send(engine::RendererMessages& messages, const char* name, const std::string& text) {
    std::string error;
    GUnixFDList* files = g_unix_fd_list_new();
    GVariant* parameters =
        g_variant_ref_sink(engine::EncodeValues({std::string_view(text)}, files, error));
    ASSERT_TRUE(parameters) << error;
    messages.Receive(name, parameters, engine::MessageFiles(files));
    g_variant_unref(parameters);
    g_object_unref(files);
  }

  // Pumps as the engine does, once a millisecond, until `count` messages were handed on, or for
  // `seconds`.
  void PumpUntil(engine::RendererMessages& messages, std::size_t count, double seconds = 10) {
    const gint64 give_up = g_get_monotonic_time() + gint64(seconds * G_USEC_PER_SEC);
    while (handed_.size() < count && g_get_monotonic_time() < give_up) {
      messages.HandOnRead();
      g_usleep(1000);
    }
  }

  engine::RendererMessages::Handler Record() {
    return [this](CefRefPtr<CefProcessMessage> message) {
      handed_.push_back(message->GetName().ToString() + " " +
                        std::to_string(message->GetArgumentList()->GetString(0).ToString().size()));
    };
  }

  std::vector<std::string> handed_;
};

TEST_F(RendererMessagesTest, SmallMessagesAreHandedOnAtOnce) {
  engine::RendererMessages messages(Record());
  Send(messages, "small", "text");
  EXPECT_EQ(handed_, std::vector<std::string>{"small 4"});
}

// A large text is read while the main loop goes on; what came after it waits for it.
TEST_F(RendererMessagesTest, LargeMessagesAreReadLaterAndKeepTheirPlace) {
  engine::RendererMessages messages(Record());
  const std::string large(4 * 1024 * 1024, 'x');
  Send(messages, "first", large);
  Send(messages, "second", "text");
  Send(messages, "third", large);
  EXPECT_TRUE(handed_.empty()) << "read in the call that received it";
  PumpUntil(messages, 3);
  const std::vector<std::string> expected = {"first 4194304", "second 4", "third 4194304"};
  EXPECT_EQ(handed_, expected);
}

TEST_F(RendererMessagesTest, DroppedMessagesAreNeverHandedOn) {
  engine::RendererMessages messages(Record());
  Send(messages, "gone", std::string(4 * 1024 * 1024, 'x'));
  Send(messages, "gone too", "text");
  messages.DropWaiting();
  Send(messages, "after", "text");
  PumpUntil(messages, 2, 1);
  EXPECT_EQ(handed_, std::vector<std::string>{"after 4"});
}

// A pump reads up to its allowance of out-of-line text at once; what comes beyond it goes to the
// worker, and the next pump has a new allowance.
TEST_F(RendererMessagesTest, ThePumpsAllowanceIsReadAtOnce) {
  engine::RendererMessages messages(Record());
  const std::string part(engine::RendererMessages::kInlineBytesPerPump / 4 * 3, 'x');
  const std::string size = std::to_string(part.size());
  Send(messages, "first", part);
  EXPECT_EQ(handed_, std::vector<std::string>{"first " + size});
  Send(messages, "second", part);
  EXPECT_EQ(handed_.size(), 1u) << "beyond the allowance";
  PumpUntil(messages, 2);
  Send(messages, "third", part);
  const std::vector<std::string> expected = {"first " + size, "second " + size, "third " + size};
  EXPECT_EQ(handed_, expected);
}

// Messages still being read when the object goes are dropped without a trace.
TEST_F(RendererMessagesTest, MessagesBeingReadGoWithTheObject) {
  {
    engine::RendererMessages messages(Record());
    for (int i = 0; i < 4; ++i) Send(messages, "late", std::string(4 * 1024 * 1024, 'x'));
  }
  EXPECT_TRUE(handed_.empty());
}

}  // namespace
