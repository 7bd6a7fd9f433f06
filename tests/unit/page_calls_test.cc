// What waits for the host between two pumps: bounded where a page can repeat without end, whole
// where the host waits for it.
#include "page_handlers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// Each test queues events in calls_ and reads back what the page event handler received during one
// Deliver.
class PageCallsTest : public testing::Test {
 protected:
  void SetUp() override {
    // The handler records each delivered event in order.
    SetPageEventHandler([this](const PageEvent& event) { delivered_.push_back(event); });
  }
  // Clearing the handler keeps it from calling into a destroyed fixture.
  void TearDown() override { SetPageEventHandler(nullptr); }

  void Add(PageEventType type, std::int64_t value = 0, std::string text = {}) {
    calls_.Add(PageEvent{type, value, std::move(text)});
  }
  // Delivers what waits and gives back what the host got.
  std::vector<PageEvent> Deliver() {
    delivered_.clear();
    // The callback given to Deliver always answers false here.
    calls_.Deliver([] { return false; });
    return delivered_;
  }
  static std::size_t Count(const std::vector<PageEvent>& events, PageEventType type) {
    std::size_t count = 0;
    for (const PageEvent& event : events) count += event.type == type;
    return count;
  }

  PageCalls calls_;
  std::vector<PageEvent> delivered_;
};

TEST_F(PageCallsTest, AConsoleFloodDropsOnlyConsoleLinesAndSaysHowMany) {
  for (int i = 0; i < 10000; ++i) {
    Add(PageEventType::kConsole, 0, "line");
    // Every 500th line adds a script result, 20 in all (i = 0, 500, …, 9500).
    if (i % 500 == 0) Add(PageEventType::kScriptResult, i, "42");
    if (i == 9000) Add(PageEventType::kDialog, 1, "alert");
    if (i == 9500) Add(PageEventType::kLoadFinished, 200, "http://page/");
  }
  Add(PageEventType::kQueryCanceled, 7);
  Add(PageEventType::kRendererGone, 1);
  // Reports of dropped events go to standard error, so it is captured.
  testing::internal::CaptureStderr();
  const std::vector<PageEvent> events = Deliver();
  const std::string log = testing::internal::GetCapturedStderr();
  // Only console lines are cut. 10000 lines minus the 5904 reported dropped leaves 4096 delivered,
  // which this test ties to the count limit.
  EXPECT_EQ(Count(events, PageEventType::kConsole), PageCalls::kMaxWaitingConsole.count);
  EXPECT_EQ(Count(events, PageEventType::kScriptResult), 20u);
  EXPECT_EQ(Count(events, PageEventType::kDialog), 1u);
  EXPECT_EQ(Count(events, PageEventType::kLoadFinished), 1u);
  EXPECT_EQ(Count(events, PageEventType::kQueryCanceled), 1u);
  EXPECT_EQ(Count(events, PageEventType::kRendererGone), 1u);
  EXPECT_NE(log.find("5904 console messages dropped"), std::string::npos) << log;
  // The next pump has room again.
  Add(PageEventType::kConsole, 0, "after");
  // The limit applies per pump, so one line after a flood is delivered.
  EXPECT_EQ(Deliver().size(), 1u);
}

TEST_F(PageCallsTest, WaitingConsoleTextIsBoundedInBytes) {
  // Each line is a quarter of the byte budget, so four fit exactly and the fifth and sixth are
  // dropped.
  const std::string quarter(PageCalls::kMaxWaitingConsole.bytes / 4, 'x');
  for (int i = 0; i < 6; ++i) Add(PageEventType::kConsole, 0, quarter);
  testing::internal::CaptureStderr();
  EXPECT_EQ(Deliver().size(), 4u);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("2 console messages"), std::string::npos);
}

TEST_F(PageCallsTest, NewWindowRequestsAreBounded) {
  for (int i = 0; i < 100; ++i) Add(PageEventType::kNewWindow, 0, "http://page/" + std::to_string(i));
  testing::internal::CaptureStderr();
  const std::vector<PageEvent> events = Deliver();
  // 100 requests with 36 dropped leaves 64.
  EXPECT_NE(testing::internal::GetCapturedStderr().find("36 new-window requests"), std::string::npos);
  ASSERT_EQ(events.size(), PageCalls::kMaxWaitingNewWindows.count);
  // The oldest requests are kept: the last one delivered is number 63, and 64 to 99 are dropped.
  EXPECT_EQ(events.back().text, "http://page/63");
}

TEST_F(PageCallsTest, PermissionRequestsAreBounded) {
  for (int i = 0; i < 100; ++i) Add(PageEventType::kPermission, 0, "geolocation");
  // A script result after the flood still arrives.
  Add(PageEventType::kScriptResult, 1, "42");
  testing::internal::CaptureStderr();
  const std::vector<PageEvent> events = Deliver();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("36 permission requests"),
            std::string::npos);
  EXPECT_EQ(Count(events, PageEventType::kPermission), PageCalls::kMaxWaitingPermissions.count);
  EXPECT_EQ(Count(events, PageEventType::kScriptResult), 1u);
}

// A download's start is refused when it cannot wait, so that its end is never told alone; its end
// always waits.
TEST_F(PageCallsTest, DownloadStartsAreBoundedAndTheirEndsWait) {
  std::size_t accepted = 0;
  for (int i = 0; i < 100; ++i) {
    // Add answers whether the start was taken. Only accepted starts get a failure end, and every
    // end is kept.
    if (calls_.Add(PageEvent{PageEventType::kDownload, i, "http://page/file"})) {
      ++accepted;
      Add(PageEventType::kDownloadFailed, i, "downloads are off");
    }
  }
  testing::internal::CaptureStderr();
  const std::vector<PageEvent> events = Deliver();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("36 downloads dropped"), std::string::npos);
  EXPECT_EQ(accepted, PageCalls::kMaxWaitingDownloads.count);
  EXPECT_EQ(Count(events, PageEventType::kDownload), accepted);
  EXPECT_EQ(Count(events, PageEventType::kDownloadFailed), accepted);
  // After delivery there is room for a new start.
  EXPECT_TRUE(calls_.Add(PageEvent{PageEventType::kDownload, 100, "http://page/file"}));
}

// A state the page changes without end waits once, as its newest value; one that came before an
// event that always waits still arrives before it.
TEST_F(PageCallsTest, OnlyTheNewestStateWaitsBetweenEventsThatAlwaysWait) {
  for (int i = 0; i < 1000; ++i) {
    // i = 999 is odd, so the newest cursor is "pointer".
    Add(PageEventType::kCursor, 0, i % 2 ? "pointer" : "default");
    Add(PageEventType::kUrlChanged, 0, "http://page/#" + std::to_string(i));
    Add(PageEventType::kConsole, 0, "line");
  }
  Add(PageEventType::kTitleChanged, 0, "old");
  Add(PageEventType::kFocusEditable, 1);
  Add(PageEventType::kLoadStarted, 0, "http://next/");
  Add(PageEventType::kUrlChanged, 0, "http://next/");
  Add(PageEventType::kTitleChanged, 0, "new");
  Add(PageEventType::kFocusEditable, 0);
  // "new" is replaced by "newest" in the slot the title took after the load start.
  Add(PageEventType::kTitleChanged, 0, "newest");
  std::vector<std::string> states;
  for (const PageEvent& event : Deliver()) {
    if (event.type == PageEventType::kConsole) continue;
    states.push_back(std::to_string(int(event.type)) + " " + std::to_string(event.value) + " " +
                     event.text);
  }
  // The numbers are the event types as int: 7 cursor, 4 URL, 5 title, 6 focus, 1 load start.
  // States before the load start arrive before it, each once with its newest value. After it, the
  // URL, the newest title and focus 0 follow.
  const std::vector<std::string> expected = {
      "7 0 pointer",  "4 0 http://page/#999", "5 0 old",     "6 1 ",
      "1 0 http://next/", "4 0 http://next/",  "5 0 newest", "6 0 "};
  EXPECT_EQ(states, expected);
}

TEST_F(PageCallsTest, CancellationsWaitingAreCounted) {
  Add(PageEventType::kQueryCanceled, 1);
  Add(PageEventType::kQueryCanceled, 2);
  // A waiting query is not a cancellation and is not counted.
  calls_.Add(PageQuery{3, std::make_shared<const std::string>("q"), false});
  EXPECT_EQ(calls_.CancellationsWaiting(), 2u);
  Deliver();
  // Delivering empties the count.
  EXPECT_EQ(calls_.CancellationsWaiting(), 0u);
}

}  // namespace
}  // namespace engine
