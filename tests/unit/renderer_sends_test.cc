// Messages to the renderer as the browser side sends them: large ones written on a worker thread
// and sent by a later pump, every one in the order asked for.
#include "renderer_sends.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RendererSendsTest : public testing::Test {
 protected:
  // What was sent, decoded: the name and the length of the first argument's text.
  engine::RendererSends::Send Record() {
    return [this](const char* name, GVariant* parameters, GUnixFDList* files) {
      g_variant_ref_sink(parameters);
      std::string error;
      CefRefPtr<CefProcessMessage> message =
          engine::DecodeMessage(name, parameters, engine::MessageFiles(files), error);
      g_variant_unref(parameters);
      sent_.push_back(message ? std::string(name) + " " +
                                    std::to_string(
                                        message->GetArgumentList()->GetString(0).ToString().size())
                              : error);
    };
  }

  static bool Queue(engine::RendererSends& sends, const char* name, const std::string& text) {
    std::string error;
    return sends.Queue(name, {std::string_view(text)}, error);
  }

  // Pumps as the engine does, once a millisecond, until `count` messages went, or for `seconds`.
  void PumpUntil(engine::RendererSends& sends, std::size_t count, double seconds = 10) {
    const gint64 give_up = g_get_monotonic_time() + gint64(seconds * G_USEC_PER_SEC);
    while (sent_.size() < count && g_get_monotonic_time() < give_up) {
      sends.SendWritten();
      g_usleep(1000);
    }
  }

  std::vector<std::string> sent_;
};

TEST_F(RendererSendsTest, SmallMessagesGoAtOnce) {
  engine::RendererSends sends(Record());
  EXPECT_TRUE(Queue(sends, "small", "text"));
  EXPECT_EQ(sent_, std::vector<std::string>{"small 4"});
}

// A large text is written while the host goes on; what was asked for after it waits for it. The
// caller's text may go as soon as the call returns.
TEST_F(RendererSendsTest, LargeMessagesGoLaterAndKeepTheirPlace) {
  engine::RendererSends sends(Record());
  {
    const std::string large(4 * 1024 * 1024, 'x');
    EXPECT_TRUE(Queue(sends, "first", large));
    EXPECT_TRUE(Queue(sends, "second", "text"));
    EXPECT_TRUE(Queue(sends, "third", large));
  }
  EXPECT_TRUE(sent_.empty()) << "written in the call that asked for it";
  PumpUntil(sends, 3);
  const std::vector<std::string> expected = {"first 4194304", "second 4", "third 4194304"};
  EXPECT_EQ(sent_, expected);
}

// A pump writes up to its allowance of out-of-line text at once; beyond it the worker writes, and
// the next pump has a new allowance.
TEST_F(RendererSendsTest, ThePumpsAllowanceIsWrittenAtOnce) {
  engine::RendererSends sends(Record());
  const std::string part(engine::RendererSends::kInlineBytesPerPump / 4 * 3, 'x');
  const std::string size = std::to_string(part.size());
  EXPECT_TRUE(Queue(sends, "first", part));
  EXPECT_EQ(sent_, std::vector<std::string>{"first " + size});
  EXPECT_TRUE(Queue(sends, "second", part));
  EXPECT_EQ(sent_.size(), 1u) << "beyond the allowance";
  PumpUntil(sends, 2);
  EXPECT_TRUE(Queue(sends, "third", part));
  const std::vector<std::string> expected = {"first " + size, "second " + size, "third " + size};
  EXPECT_EQ(sent_, expected);
}

TEST_F(RendererSendsTest, MessagesOverTheBoundsAreRefusedAtOnce) {
  engine::RendererSends sends(Record());
  std::string error;
  const std::string half(engine::kMaxTextBytes / 2 + 1, 'z');
  EXPECT_FALSE(sends.Queue("m", {std::string_view(half), std::string_view(half)}, error));
  EXPECT_FALSE(error.empty());
  PumpUntil(sends, 1, 0.2);
  EXPECT_TRUE(sent_.empty());
}

}  // namespace
