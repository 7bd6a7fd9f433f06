// The browser side takes a query's sender only as the renderer announces it, well formed, just
// before the query.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cef_process_message.h"
#include "query_router.h"
#include "query_sender.h"
#include "web_origin.h"

namespace engine {
namespace {

// Each row pairs a text with whether IsSerializedOrigin must take it: only lowercase "null", or a
// scheme, "://" and a host with at most one port no higher than 65535, bracketed IPv6 included;
// anything with a path, a trailing slash, userinfo, an empty or repeated port, whitespace or an
// unclosed bracket is refused.
TEST(WebOrigin, OnlySerializedOriginsAreTaken) {
  const struct {
    const char* text;
    bool origin;
  } kCases[] = {
      {"null", true},
      {"http://127.0.0.1:8080", true},
      {"https://example.org", true},
      {"http://[::1]:80", true},
      {"file://", true},
      {"app://game", true},
      {"", false},
      {"Null", false},
      {"https://example.org/", false},
      {"https://example.org/path", false},
      {"https://user@example.org", false},
      {"https://example.org:65536", false},
      {"https://example.org:", false},
      {"https://example.org:80:80", false},
      {"javascript:alert(1)", false},
      {"1http://example.org", false},
      {"https://exa mple.org", false},
      {"https://example.org\n", false},
      {"http://[::1", false},
  };
  for (const auto& test_case : kCases) {
    EXPECT_EQ(IsSerializedOrigin(test_case.text), test_case.origin) << test_case.text;
  }
  // A 4096-character host is refused, so the check has a length bound.
  EXPECT_FALSE(IsSerializedOrigin("https://" + std::string(4096, 'a')));
  // The explicit length 11 keeps the NUL inside the string, so the check must look at every byte
  // and not stop at the first NUL.
  EXPECT_FALSE(IsSerializedOrigin(std::string("https://a\0b", 11)));
}

// Routes the renderer's announce and query messages through a QueryRouter and records the ids the
// host handler receives; TearDown removes the handler because its lambda captures this.
class QuerySenders : public testing::Test {
 protected:
  void SetUp() override {
    SetPageQueryHandler([this](const PageQuery& query) { delivered_.push_back(query.id); });
  }
  void TearDown() override { SetPageQueryHandler(nullptr); }

  void Announce(int context_id, int request_id, const std::string& origin, bool main_frame) {
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(kQuerySenderMessage);
    message->GetArgumentList()->SetInt(0, context_id);
    message->GetArgumentList()->SetInt(1, request_id);
    message->GetArgumentList()->SetString(2, origin);
    message->GetArgumentList()->SetBool(3, main_frame);
    // OnMessage returning true means the router took the message as its own, not that the sender
    // was accepted.
    EXPECT_TRUE(router_.OnMessage(*message));
  }
  // The ids the host was handed for it.
  std::vector<std::int64_t> Ask(int context_id, int request_id) {
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create("cefQueryMsg");
    message->GetArgumentList()->SetInt(0, context_id);
    message->GetArgumentList()->SetInt(1, request_id);
    message->GetArgumentList()->SetString(2, "request");
    message->GetArgumentList()->SetBool(3, false);
    EXPECT_TRUE(router_.OnMessage(*message));
    // Cleared before draining so the returned ids are only those this one query produced.
    delivered_.clear();
    calls_.Deliver([] { return false; });
    return delivered_;
  }

  PageCalls calls_;
  // Declared after calls_, so calls_ is already built when the router is constructed with it;
  // sends to the renderer are discarded.
  QueryRouter router_{[](const char*, const std::vector<MessageValue>&) {}, calls_};
  std::vector<std::int64_t> delivered_;
};

TEST_F(QuerySenders, AQueryReachesTheHostOnlyWithItsAnnouncedSender) {
  // Refused queries may log; stderr is captured to keep the output quiet and dropped at the end.
  testing::internal::CaptureStderr();
  Announce(1, 1, "http://127.0.0.1:8080", true);
  std::vector<std::int64_t> ids = Ask(1, 1);
  ASSERT_EQ(ids.size(), 1u);
  const PageQuerySender* sender = router_.Sender(ids[0]);
  ASSERT_NE(sender, nullptr);
  EXPECT_EQ(sender->origin, "http://127.0.0.1:8080");
  EXPECT_TRUE(sender->main_frame);
  // Only the delivered id has a sender; a neighbouring id has none.
  EXPECT_EQ(router_.Sender(ids[0] + 1), nullptr);

  EXPECT_TRUE(Ask(1, 2).empty()) << "no sender";
  Announce(1, 3, "null", false);
  // The announcement for request 3 does not cover request 4, and it is used up by this message.
  EXPECT_TRUE(Ask(1, 4).empty()) << "another query's sender";
  // After the previous message, no sender is left for request 3, so this query is refused too.
  EXPECT_TRUE(Ask(1, 3).empty()) << "a sender serves only the message after it";
  Announce(1, 5, "https://bank.example/login", false);
  EXPECT_TRUE(Ask(1, 5).empty()) << "not an origin";

  // Context 2 gets its own announcement, and "null" with main_frame false is taken like any
  // origin.
  Announce(2, 6, "null", false);
  ids = Ask(2, 6);
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(router_.Sender(ids[0])->origin, "null");
  EXPECT_FALSE(router_.Sender(ids[0])->main_frame);
  // Answering ends the query, and its sender is forgotten with it.
  router_.Answer(ids[0], false, 1, "ended");
  EXPECT_EQ(router_.Sender(ids[0]), nullptr);
  testing::internal::GetCapturedStderr();
}

}  // namespace
}  // namespace engine
