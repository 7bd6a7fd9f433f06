// A page that floods the host with what it may repeat without end, and a host that pumps only
// twice a second (as while it loads a level): what the host waits for still comes, and what
// waits stays bounded.
#include <algorithm>
#include <string>

#include "event_host.h"

namespace {

using EventFlood = EventHost;

// A chatty page: 4500 console lines with every piece of work, before its result. A host that
// pumps twice a second gets them, and what follows them, in one pump.
const char kChatty[] =
    "<script>function chatter() { for (let i = 0; i < 4500; ++i) console.log('chatter ' + i); }"
    "function step(i) { chatter(); return 6 * i; }</script>";

TEST_F(EventFlood, AHostThatPumpsSeldomGetsEveryScriptResult) {
  ASSERT_EQ(Start(HtmlPage(kChatty).c_str(), 64, 64), 1);
  ASSERT_TRUE(WaitForEvent(QUORV_EVENT_LOAD_FINISHED));
  std::vector<int64_t> scripts;
  std::size_t most_console_in_one_pump = 0;
  const auto results = [&] { return Events(QUORV_EVENT_SCRIPT_RESULT).size(); };
  const auto pump = [&] {
    const std::size_t before = Events(QUORV_EVENT_CONSOLE).size();
    const bool done = PumpSeldomUntil([&] { return results() == 20; }, 1);
    most_console_in_one_pump =
        std::max(most_console_in_one_pump, Events(QUORV_EVENT_CONSOLE).size() - before);
    return done;
  };
  for (int i = 0; i < 20; ++i) {
    scripts.push_back(QUORV_EvaluateScript(("step(" + std::to_string(i) + ")").c_str()));
    pump();
  }
  for (int i = 0; i < 20 && !pump(); ++i) {
  }
  ASSERT_EQ(results(), 20u);
  for (int i = 0; i < 20; ++i) {
    const auto result = Events(QUORV_EVENT_SCRIPT_RESULT).at(std::size_t(i));
    EXPECT_EQ(result.value, scripts[std::size_t(i)]);
    EXPECT_EQ(result.text, std::to_string(6 * i));
  }
  EXPECT_TRUE(Events(QUORV_EVENT_SCRIPT_ERROR).empty());
  EXPECT_GT(most_console_in_one_pump, 0u);
  EXPECT_LE(most_console_in_one_pump, 4096u);
}

TEST_F(EventFlood, AHostThatPumpsSeldomGetsDialogsAndLoads) {
  ASSERT_EQ(Start(HtmlPage(kChatty).c_str(), 64, 64), 1);
  ASSERT_TRUE(WaitForEvent(QUORV_EVENT_LOAD_FINISHED));
  QUORV_EvaluateScript("setTimeout(() => { chatter(); confirm('go on?'); }, 100)");
  ASSERT_TRUE(PumpSeldomUntil([&] { return !Events(QUORV_EVENT_DIALOG).empty(); }, 10));
  EXPECT_EQ(Events(QUORV_EVENT_DIALOG).at(0).text, "go on?");
  QUORV_AnswerDialog(1, nullptr);

  events_.clear();
  const std::string next = HtmlPage(std::string(kChatty) + "<script>chatter()</script>");
  QUORV_LoadURL(next.c_str());
  ASSERT_TRUE(PumpSeldomUntil([&] { return !Events(QUORV_EVENT_LOAD_FINISHED).empty(); }, 20));
  EXPECT_EQ(Texts(QUORV_EVENT_LOAD_STARTED), std::vector<std::string>{next});
  EXPECT_EQ(Texts(QUORV_EVENT_LOAD_FINISHED), std::vector<std::string>{next});
}

// Each query the page cancels is a cancellation for the host: until the host has heard of them,
// they count among the page's pending queries, so what waits for the host stays bounded.
TEST_F(EventFlood, AskingAndCancellingWithoutEndIsBounded) {
  ASSERT_EQ(Start(HtmlPage("<p>asker</p>").c_str(), 64, 64), 1);
  ASSERT_TRUE(WaitForEvent(QUORV_EVENT_LOAD_FINISHED));
  QUORV_EvaluateScript("for (let i = 0; i < 3000; ++i) cefQueryCancel(cefQuery({request: 'q'}))");
  std::size_t queries_before = 0;
  std::size_t cancels_before = 0;
  std::size_t most_queries_in_one_pump = 0;
  std::size_t most_cancels_in_one_pump = 0;
  PumpSeldomUntil([&] {
    const std::size_t cancels = Events(QUORV_EVENT_QUERY_CANCELED).size();
    most_queries_in_one_pump = std::max(most_queries_in_one_pump, queries_.size() - queries_before);
    most_cancels_in_one_pump = std::max(most_cancels_in_one_pump, cancels - cancels_before);
    queries_before = queries_.size();
    cancels_before = cancels;
    return false;
  }, 6);
  EXPECT_GT(most_queries_in_one_pump, 0u);
  EXPECT_LE(most_queries_in_one_pump, 1024u);
  EXPECT_LE(most_cancels_in_one_pump, 1024u);
  EXPECT_EQ(Events(QUORV_EVENT_QUERY_CANCELED).size(), queries_.size()) << "one for each query";
  // Once the host has heard, the page may ask again.
  const std::size_t heard = queries_.size();
  QUORV_EvaluateScript("cefQuery({request: 'again'})");
  EXPECT_TRUE(PumpUntil([&] { return queries_.size() == heard + 1; }));
}

}  // namespace
