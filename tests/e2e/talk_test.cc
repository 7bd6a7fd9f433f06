// Host and page talk through the exported calls: page queries, page events, script, dialogs.
#include <glib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "library_host.h"

namespace {

// One record per event callback, in arrival order. The meaning of `value` depends on `type`: these
// tests read it as a script's id for script outcomes, as a console level (0, 1 or 2), as a
// dialog's kind (1 to 3), or as 1 and 0 for focus entering and leaving an editable field.
struct Event {
  int32_t type;
  int64_t value;
  std::string text;
};

// One record per query callback; `id` is what QUORV_QuerySuccess and QUORV_QueryFailure later take
// to answer this query.
struct Query {
  int64_t id;
  std::string request;
  bool persistent;
};

// Records every event and query in two vectors, in the order the library calls back. The wait
// helpers pump until those vectors hold what a test expects. The optional on_event_ and on_query_
// hooks let a test act inside the callback itself.
class Talk : public LibraryHost {
 protected:
  // Registers after the base setup and passes `this` as the user pointer, which the static Record
  // functions cast back to reach the vectors.
  void SetUp() override {
    LibraryHost::SetUp();
    QUORV_SetEventCallback(&Talk::RecordEvent, this);
    QUORV_SetQueryCallback(&Talk::RecordQuery, this);
  }
  // Both callbacks are cleared so the pointer to this fixture given in SetUp does not stay
  // registered once the fixture is gone.
  void TearDown() override {
    LibraryHost::TearDown();
    QUORV_SetEventCallback(nullptr, nullptr);
    QUORV_SetQueryCallback(nullptr, nullptr);
  }

  // Appends before running the hook, so a hook sees events_ already holding this event;
  // ShutdownFromInsideEachCallback counts on that. The reference passed to the hook is into the
  // vector and holds only until the next push_back or clear.
  static void RecordEvent(int32_t type, int64_t value, const char* text, void* user) {
    auto* self = static_cast<Talk*>(user);
    self->events_.push_back({type, value, text});
    if (self->on_event_) self->on_event_(self->events_.back());
  }
  // The C-side int flag becomes a bool: any non-zero value counts as persistent.
  static void RecordQuery(int64_t id, const char* request, int32_t persistent, void* user) {
    auto* self = static_cast<Talk*>(user);
    self->queries_.push_back({id, request, persistent != 0});
    if (self->on_query_) self->on_query_(self->queries_.back());
  }

  // Console lines of the page, in order.
  std::vector<std::string> Console() const {
    // Rebuilt from events_ on every call, so it always reflects events recorded up to now,
    // including those from the last pump.
    std::vector<std::string> lines;
    for (const Event& event : events_) {
      if (event.type == QUORV_EVENT_CONSOLE) lines.push_back(event.text);
    }
    return lines;
  }
  // Matches the line anywhere among those seen so far, not only the latest, and gives up after 10
  // seconds of pumping.
  bool WaitForConsole(const std::string& line) {
    return PumpUntil([&] {
      for (const std::string& seen : Console()) {
        if (seen == line) return true;
      }
      return false;
    }, std::chrono::seconds(10));
  }
  // Returns the first match in arrival order. Any negative `value` is a wildcard, so
  // FindEvent(QUORV_EVENT_FOCUS_EDITABLE, 0) matches only a 0 event, while the default -1 matches
  // any. The pointer is into events_ and must be used before the vector grows or is cleared.
  const Event* FindEvent(int32_t type, int64_t value = -1) const {
    for (const Event& event : events_) {
      if (event.type == type && (value < 0 || event.value == value)) return &event;
    }
    return nullptr;
  }
  bool WaitForEvent(int32_t type, int64_t value = -1) {
    return PumpUntil([&] { return FindEvent(type, value) != nullptr; }, std::chrono::seconds(10));
  }
  // The result or error of a script, once it came.
  const Event* ScriptOutcome(int64_t id) const {
    // When both kinds exist for one id, the result wins; OutcomesOf is what checks that only one
    // came.
    const Event* result = FindEvent(QUORV_EVENT_SCRIPT_RESULT, id);
    return result ? result : FindEvent(QUORV_EVENT_SCRIPT_ERROR, id);
  }
  const Event* WaitForScript(int64_t id) {
    // PumpUntil's verdict is dropped and the outcome is read again, so a timeout shows up as
    // nullptr for the caller to assert on.
    PumpUntil([&] { return ScriptOutcome(id) != nullptr; }, std::chrono::seconds(10));
    return ScriptOutcome(id);
  }
  int OutcomesOf(int64_t id) const {
    int count = 0;
    for (const Event& event : events_) {
      // The comparison yields a bool that adds 0 or 1, counting every result or error carrying
      // this id.
      count += event.value == id &&
               (event.type == QUORV_EVENT_SCRIPT_RESULT || event.type == QUORV_EVENT_SCRIPT_ERROR);
    }
    return count;
  }
  bool WaitForQueries(std::size_t count) {
    // At least `count`, not exactly: tests that must rule out extra queries check queries_.size()
    // themselves.
    return PumpUntil([&] { return queries_.size() >= count; }, std::chrono::seconds(10));
  }
  void StartPage(const std::string& html) {
    // Kept in page_ because only its c_str() is handed to Start. An ASSERT failing here returns
    // from this helper only, not from the calling test.
    page_ = HtmlPage(html);
    ASSERT_EQ(Start(page_.c_str(), 64, 64), 1);
    ASSERT_TRUE(WaitForEvent(QUORV_EVENT_LOAD_FINISHED));
  }

  // Filled only by the callbacks; tests clear events_ to look at what follows a given point.
  std::vector<Event> events_;
  std::vector<Query> queries_;
  std::function<void(const Event&)> on_event_;
  std::function<void(const Query&)> on_query_;
  std::string page_;
};

// A page whose ask(request, persistent) sends a query and logs every answer to the console.
const char kAsker[] =
    "<script>function ask(request, persistent) {"
    "  return cefQuery({request, persistent: !!persistent,"
    "    onSuccess: r => console.log('success ' + r),"
    "    onFailure: (c, m) => console.log('failure ' + c + ' ' + m)});"
    "}</script>";

TEST_F(Talk, AQueryIsAnsweredWithSuccessOrFailure) {
  StartPage(kAsker);
  // The query goes out through the page's ask(), so its request comes back through RecordQuery.
  QUORV_EvaluateScript("ask('hello')");
  ASSERT_TRUE(WaitForQueries(1));
  EXPECT_EQ(queries_[0].request, "hello");
  EXPECT_FALSE(queries_[0].persistent);
  QUORV_QuerySuccess(queries_[0].id, "w\xC3\xB6rld \xE6\xBC\xA2");
  ASSERT_TRUE(WaitForConsole("success w\xC3\xB6rld \xE6\xBC\xA2"));
  // The first answer ended this non-persistent query, so neither a second success nor a failure
  // may log anything.
  QUORV_QuerySuccess(queries_[0].id, "twice");     // ended: nothing
  QUORV_QueryFailure(queries_[0].id, 1, "late");  // ended: nothing

  QUORV_EvaluateScript("ask('\xC3\xA9t\xC3\xA9')");
  ASSERT_TRUE(WaitForQueries(2));
  EXPECT_EQ(queries_[1].request, "\xC3\xA9t\xC3\xA9");
  // A later query gets a larger id than an earlier one.
  EXPECT_GT(queries_[1].id, queries_[0].id);
  QUORV_QueryFailure(queries_[1].id, -42, "no luck");
  ASSERT_TRUE(WaitForConsole("failure -42 no luck"));
  QUORV_QuerySuccess(987654321, "unknown");  // never existed: nothing
  // Gives late or unknown answers time to show up before the whole console is compared.
  PumpFor(std::chrono::milliseconds(300));
  const std::vector<std::string> expected = {"success w\xC3\xB6rld \xE6\xBC\xA2", "failure -42 no luck"};
  EXPECT_EQ(Console(), expected);
}

TEST_F(Talk, APersistentQueryTakesSuccessesUntilAFailure) {
  StartPage(kAsker);
  QUORV_EvaluateScript("ask('stream', true)");
  ASSERT_TRUE(WaitForQueries(1));
  EXPECT_TRUE(queries_[0].persistent);
  // A persistent query stays open across successes; the failure ends it, so the success sent after
  // it must not appear.
  for (const char* part : {"1", "2", "3"}) QUORV_QuerySuccess(queries_[0].id, part);
  QUORV_QueryFailure(queries_[0].id, 7, "done");
  QUORV_QuerySuccess(queries_[0].id, "after the end");
  ASSERT_TRUE(WaitForConsole("failure 7 done"));
  PumpFor(std::chrono::milliseconds(300));
  const std::vector<std::string> expected = {"success 1", "success 2", "success 3", "failure 7 done"};
  EXPECT_EQ(Console(), expected);
}

TEST_F(Talk, QueriesEndWhenThePageCancelsNavigatesOrRemovesTheirFrame) {
  StartPage(std::string(kAsker) + "<iframe id=child srcdoc='<script>parent.childReady = () => "
            "cefQuery({request: \"child\"});</script>'></iframe>");
  // cefQueryCancel is called at once, but the host still receives the query and then a cancel
  // event carrying its id; the answer after that logs nothing.
  QUORV_EvaluateScript("window.mine = ask('cancelled by the page'); cefQueryCancel(mine)");
  ASSERT_TRUE(WaitForQueries(1));
  ASSERT_TRUE(WaitForEvent(QUORV_EVENT_QUERY_CANCELED, queries_[0].id));
  QUORV_QuerySuccess(queries_[0].id, "too late");

  QUORV_EvaluateScript("childReady()");
  ASSERT_TRUE(WaitForQueries(2));
  EXPECT_EQ(queries_[1].request, "child");
  // Removing the iframe ends the query its script sent.
  QUORV_EvaluateScript("child.remove()");
  ASSERT_TRUE(WaitForEvent(QUORV_EVENT_QUERY_CANCELED, queries_[1].id));

  QUORV_EvaluateScript("ask('left by navigation')");
  ASSERT_TRUE(WaitForQueries(3));
  // Navigating the top page ends the query still pending there.
  QUORV_LoadURL(HtmlPage("<p>next</p>").c_str());
  ASSERT_TRUE(WaitForEvent(QUORV_EVENT_QUERY_CANCELED, queries_[2].id));
  PumpFor(std::chrono::milliseconds(300));
  int cancels = 0;
  for (const Event& event : events_) cancels += event.type == QUORV_EVENT_QUERY_CANCELED;
  // Three queries, three ways to end them, and exactly one cancel event each.
  EXPECT_EQ(cancels, 3) << "one event per query";
  EXPECT_TRUE(Console().empty());
}

// What a host answers with is carried whatever it is: NULL as "", bad UTF-8 with U+FFFD.
TEST_F(Talk, AnswersFromTheHostAreCarriedWhateverTheirText) {
  StartPage(kAsker);
  const struct {
    const char* response;
    const char* logged;
  } kCases[] = {{nullptr, "success "},
                {"", "success "},
                {"ok \xFF\xFE end", "success ok \xEF\xBF\xBD\xEF\xBF\xBD end"}};
  for (const auto& c : kCases) {
    // queries_ keeps growing across cases, so each case waits for one more than it began with and
    // answers the newest.
    const std::size_t before = queries_.size();
    QUORV_EvaluateScript("ask('q')");
    ASSERT_TRUE(WaitForQueries(before + 1));
    const std::size_t lines = Console().size();
    QUORV_QuerySuccess(queries_.back().id, c.response);
    ASSERT_TRUE(PumpUntil([&] { return Console().size() > lines; }));
    // A NULL answer and an empty one both log "success " with nothing after the space.
    EXPECT_EQ(Console().back(), c.logged) << (c.response ? c.response : "NULL");
  }
  QUORV_EvaluateScript("ask('q')");
  // Three cases already made three queries, so this one is the fourth.
  ASSERT_TRUE(WaitForQueries(4));
  // A NULL failure message logs as empty, leaving the trailing space of "failure 5 ".
  QUORV_QueryFailure(queries_.back().id, 5, nullptr);
  EXPECT_TRUE(WaitForConsole("failure 5 "));
}

TEST_F(Talk, LargeAndHostileRequests) {
  StartPage(kAsker);
  // A megabyte each way.
  QUORV_EvaluateScript("cefQuery({request: 'x'.repeat(1 << 20),"
                       " onSuccess: r => console.log('got ' + r.length + ' ' + /^y*$/.test(r))})");
  ASSERT_TRUE(WaitForQueries(1));
  // 1 << 20 is 1048576 bytes, the count the page logs for the answer below.
  EXPECT_EQ(queries_[0].request, std::string(1 << 20, 'x'));
  QUORV_QuerySuccess(queries_[0].id, std::string(1 << 20, 'y').c_str());
  ASSERT_TRUE(WaitForConsole("got 1048576 true"));
  // A NUL cannot reach a C string whole: the page hears so at once, the host nothing.
  QUORV_EvaluateScript("ask('a\\u0000b')");
  // This request never reaches the host, nor does the one refused below: queries_ still holds only
  // the first.
  ASSERT_TRUE(WaitForConsole("failure 400 Request contains a NUL character"));
  // Over the bound of a message: refused in the page.
  QUORV_EvaluateScript("ask('z'.repeat(16 * 1024 * 1024 + 1))");
  // The bound is 16 * 1024 * 1024 = 16777216 bytes; one more character is refused with 413.
  ASSERT_TRUE(WaitForConsole("failure 413 Request too large"));
  EXPECT_EQ(queries_.size(), 1u);
}

// Megabytes travel beside the messages that name them and are read off the host's thread: a
// 16 MiB request reaches the host whole, a 16 MiB answer reaches the page whole, and the queries
// around it keep their order.
TEST_F(Talk, HugeRequestsAndAnswersCrossWholeInOrder) {
  // 32 bytes of UTF-8 each, with a two- and a four-byte character: 16 MiB in 524288 of them.
  const std::string request_unit = "abcdefghijklmnopqrstuvwxyz\xC3\xA9\xF0\x9F\x98\x80";
  const std::string answer_unit = "ZYXWVUTSRQPONMLKJIHGFEDCBA\xC3\xA9\xF0\x9F\x98\x80";
  std::string request, answer;
  // Built by the same repetition the page script performs, so a whole transfer compares equal byte
  // for byte.
  for (int i = 0; i < 524288; ++i) {
    request += request_unit;
    answer += answer_unit;
  }
  ASSERT_EQ(request.size(), std::size_t(16 * 1024 * 1024));
  StartPage(std::string("<meta charset='utf-8'>") + kAsker +
            "<script>const count = 524288;"
            "const request = 'abcdefghijklmnopqrstuvwxyz\\u00e9\\u{1F600}'.repeat(count);"
            "const answer = 'ZYXWVUTSRQPONMLKJIHGFEDCBA\\u00e9\\u{1F600}'.repeat(count);"
            "function askLarge() {"
            "  ask('before');"
            "  cefQuery({request, onSuccess: r => console.log(r === answer ? 'whole' : 'broken')});"
            "  ask('after');"
            "}</script>");
  QUORV_EvaluateScript("askLarge()");
  ASSERT_TRUE(WaitForQueries(3));
  EXPECT_EQ(queries_[0].request, "before");
  // EXPECT_TRUE with == rather than EXPECT_EQ keeps a failure from printing 16 MiB; only the size
  // is streamed.
  EXPECT_TRUE(queries_[1].request == request) << queries_[1].request.size() << " bytes";
  EXPECT_EQ(queries_[2].request, "after");
  QUORV_QuerySuccess(queries_[1].id, answer.c_str());
  EXPECT_TRUE(WaitForConsole("whole"));
  // "before" and "after" are never answered, so the only line is the large query's verdict.
  EXPECT_EQ(Console(), std::vector<std::string>{"whole"});
}

// The console's relay lives in a script world of the engine's own, where page script cannot post
// megabytes to it; what the page logs arrives cut to 64 KiB, a lone surrogate as U+FFFD.
TEST_F(Talk, PageScriptCannotReachTheConsoleRelay) {
  StartPage("<meta charset='utf-8'><p>console</p>");
  // Script results arrive as JSON, so a typeof string comes back in quotes.
  const int64_t id = QUORV_EvaluateScript(
      "typeof (window.webkit && webkit.messageHandlers && webkit.messageHandlers.quorvaneConsole)");
  ASSERT_TRUE(WaitForEvent(QUORV_EVENT_SCRIPT_RESULT, id));
  EXPECT_EQ(FindEvent(QUORV_EVENT_SCRIPT_RESULT, id)->text, "\"undefined\"");
  QUORV_EvaluateScript("console.log('\\uD800 ' + 'x'.repeat(100000))");
  ASSERT_TRUE(WaitForEvent(QUORV_EVENT_CONSOLE));
  const std::string& line = FindEvent(QUORV_EVENT_CONSOLE)->text;
  // 64 * 1024 = 65536 bytes, far fewer than the 100002 characters logged.
  EXPECT_EQ(line.size(), std::size_t(64 * 1024));
  // Five bytes: the three of the replacement character, the space and the first x.
  EXPECT_EQ(line.substr(0, 5), "\xEF\xBF\xBD x");
}

// A title and a dialog's text a page makes long arrive cut: the title to the 1000 characters
// WebKit hands on, cut in the page before it leaves it (so page script reads it cut as well), a
// dialog's text to 64 KiB.
TEST_F(Talk, LongTitlesAndDialogTextsArriveCut) {
  StartPage("<meta charset='utf-8'><title>short</title>");
  ASSERT_TRUE(WaitForEvent(QUORV_EVENT_TITLE_CHANGED));
  // Clears the first title's event so FindEvent below finds the long title's.
  events_.clear();
  QUORV_EvaluateScript("document.title = '\\u00e9'.repeat(5000)");
  ASSERT_TRUE(WaitForEvent(QUORV_EVENT_TITLE_CHANGED));
  std::string cut;
  // 1000 characters of two bytes each: 2000 bytes, against 10000 for the 5000 the page set.
  for (int i = 0; i < 1000; ++i) cut += "\xC3\xA9";
  const std::string& title = FindEvent(QUORV_EVENT_TITLE_CHANGED)->text;
  EXPECT_TRUE(title == cut) << title.size() << " bytes";
  // Read inside the page: the title was already cut to 1000 there, not only in the event.
  const int64_t id = QUORV_EvaluateScript("document.title.length");
  ASSERT_TRUE(WaitForEvent(QUORV_EVENT_SCRIPT_RESULT, id));
  EXPECT_EQ(FindEvent(QUORV_EVENT_SCRIPT_RESULT, id)->text, "1000");
  QUORV_EvaluateScript("alert('y'.repeat(100000))");
  ASSERT_TRUE(WaitForEvent(QUORV_EVENT_DIALOG));
  const std::string& text = FindEvent(QUORV_EVENT_DIALOG)->text;
  EXPECT_TRUE(text == std::string(64 * 1024, 'y')) << text.size() << " bytes";
  // Answers the alert so the page is not left held by it.
  QUORV_AnswerDialog(1, nullptr);
}

TEST_F(Talk, WithoutACallbackQueriesStayPending) {
  // Removed before the page loads, so the query is never delivered and, unanswered, logs neither
  // success nor failure.
  QUORV_SetQueryCallback(nullptr, nullptr);
  StartPage(kAsker);
  QUORV_EvaluateScript("ask('nobody listens')");
  PumpFor(std::chrono::milliseconds(500));
  EXPECT_TRUE(queries_.empty());
  EXPECT_TRUE(Console().empty());
}

TEST_F(Talk, AFloodOfQueriesIsBounded) {
  StartPage(kAsker);
  // 1100 asks against a bound of 1024 pending queries: 1024 reach the host and each of the
  // remaining 76 fails in the page with 429.
  QUORV_EvaluateScript("for (let i = 0; i < 1100; ++i) ask('q' + i)");
  ASSERT_TRUE(WaitForConsole("failure 429 Too many pending queries"));
  PumpFor(std::chrono::milliseconds(300));
  EXPECT_EQ(queries_.size(), 1024u);
  EXPECT_EQ(Console().size(), 1100u - 1024u);
  // A query accepted before the bound was reached still takes its answer.
  QUORV_QuerySuccess(queries_.back().id, "still answered");
  EXPECT_TRUE(WaitForConsole("success still answered"));
}

// A page flooding its console cannot make one pump hand the host more than the bound of waiting
// console lines, and the page's later messages still come.
TEST_F(Talk, AConsoleFloodIsBoundedPerPump) {
  StartPage("<p>flood</p>");
  QUORV_EvaluateScript("for (let i = 0; i < 30000; ++i) console.log('line ' + i);"
                       "setTimeout(() => console.log('after the flood'), 500)");
  std::size_t most_in_one_pump = 0;
  bool after = false;
  // Calls QUORV_Update directly, instead of PumpUntil, to count console events per single update.
  // 20000 updates with at least a millisecond's sleep each give the page over 20 seconds; the loop
  // ends early once the late line arrives.
  for (int pump = 0; pump < 20000 && !after; ++pump) {
    const std::size_t before = events_.size();
    QUORV_Update();
    std::size_t lines = 0;
    for (std::size_t i = before; i < events_.size(); ++i) {
      lines += events_[i].type == QUORV_EVENT_CONSOLE;
      after |= events_[i].text == "after the flood";
    }
    most_in_one_pump = std::max(most_in_one_pump, lines);
    g_usleep(1000);
  }
  EXPECT_TRUE(after);
  // 4096 is the most console lines one update may hand over.
  EXPECT_LE(most_in_one_pump, 4096u);
}

TEST_F(Talk, LoadEventsInOrder) {
  StartPage("<title>First</title><p>hello</p>");
  ASSERT_TRUE(WaitForEvent(QUORV_EVENT_TITLE_CHANGED));
  std::vector<int32_t> order;
  for (const Event& event : events_) {
    // Cursor and focus events can come in between the load events and are left out of the order
    // check.
    if (event.type != QUORV_EVENT_CURSOR && event.type != QUORV_EVENT_FOCUS_EDITABLE) {
      order.push_back(event.type);
    }
  }
  // The address is known when the load is asked for; WebKit reports the title as it parses, which
  // for a small page may come after the load finished.
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order[0], QUORV_EVENT_URL_CHANGED);
  EXPECT_EQ(order[1], QUORV_EVENT_LOAD_STARTED);
  // Finished and title may come in either order after the first two, so only their presence is
  // checked.
  EXPECT_NE(std::find(order.begin() + 2, order.end(), QUORV_EVENT_LOAD_FINISHED), order.end());
  EXPECT_NE(std::find(order.begin() + 2, order.end(), QUORV_EVENT_TITLE_CHANGED), order.end());
  EXPECT_EQ(FindEvent(QUORV_EVENT_TITLE_CHANGED)->text, "First");
  EXPECT_EQ(FindEvent(QUORV_EVENT_LOAD_STARTED)->text, page_);
  EXPECT_EQ(FindEvent(QUORV_EVENT_URL_CHANGED)->text, page_);
  EXPECT_EQ(FindEvent(QUORV_EVENT_LOAD_FINISHED)->text, page_);

  events_.clear();
  // pushState changes the address without a load, so the URL event carries page_ with "#moved"
  // appended.
  QUORV_EvaluateScript("history.pushState({}, '', '#moved'); document.title = 'Second'");
  ASSERT_TRUE(WaitForEvent(QUORV_EVENT_TITLE_CHANGED));
  ASSERT_TRUE(WaitForEvent(QUORV_EVENT_URL_CHANGED));
  EXPECT_EQ(FindEvent(QUORV_EVENT_URL_CHANGED)->text, page_ + "#moved");
  EXPECT_EQ(FindEvent(QUORV_EVENT_TITLE_CHANGED)->text, "Second");
}

// A failed load starts and fails; WebKit's page about the failure is not reported as a load.
TEST_F(Talk, AFailedLoadIsReportedAsSuch) {
  StartPage("<p>start</p>");
  events_.clear();
  QUORV_LoadURL("file:///nonexistent/quorvane/page.html");
  ASSERT_TRUE(WaitForEvent(QUORV_EVENT_LOAD_FAILED));
  // The failure's text is not empty; its wording is not checked.
  EXPECT_FALSE(FindEvent(QUORV_EVENT_LOAD_FAILED)->text.empty());
  // Waits long enough for the error page's load to have been reported, had it been.
  PumpFor(std::chrono::milliseconds(500));
  EXPECT_EQ(FindEvent(QUORV_EVENT_LOAD_FINISHED), nullptr);
  int starts = 0;
  // One start, for the failed load alone.
  for (const Event& event : events_) starts += event.type == QUORV_EVENT_LOAD_STARTED;
  EXPECT_EQ(starts, 1);
  // A good load after the failure still finishes.
  QUORV_LoadURL(HtmlPage("<p>fine</p>").c_str());
  EXPECT_TRUE(WaitForEvent(QUORV_EVENT_LOAD_FINISHED));
}

TEST_F(Talk, FocusConsoleAndCursorEvents) {
  StartPage("<input id=field style='position:absolute;left:0;top:0;width:64px;height:64px'>");
  QUORV_EvaluateScript("field.focus()");
  // 1 when an editable field takes the focus, 0 when it loses it.
  ASSERT_TRUE(WaitForEvent(QUORV_EVENT_FOCUS_EDITABLE, 1));
  QUORV_EvaluateScript("field.blur()");
  ASSERT_TRUE(WaitForEvent(QUORV_EVENT_FOCUS_EDITABLE, 0));
  QUORV_EvaluateScript("console.log('plain'); console.warn('careful'); console.error('bad');"
                       "console.info('\xE2\x9C\x93 \xF0\x9F\x98\x80')");
  ASSERT_TRUE(WaitForConsole("\xE2\x9C\x93 \xF0\x9F\x98\x80"));
  std::vector<int64_t> levels;
  for (const Event& event : events_) {
    if (event.type == QUORV_EVENT_CONSOLE) levels.push_back(event.value);
  }
  // log and info give 0, warn 1, error 2.
  EXPECT_EQ(levels, (std::vector<int64_t>{0, 1, 2, 0}));
  // A sub-frame's messages and uncaught errors count as well (WebKit mutes this error's text to
  // "Script error.": the frame was made by script the host ran).
  QUORV_EvaluateScript("const f = document.createElement('iframe');"
                       "f.srcdoc = '<script>console.log(\"from the frame\"); null.x<\\/script>';"
                       "document.body.append(f)");
  EXPECT_TRUE(WaitForConsole("from the frame"));
  EXPECT_TRUE(PumpUntil([&] {
    for (const Event& event : events_) {
      // Level 2 with a text other than "bad" can only be the frame's uncaught error.
      if (event.type == QUORV_EVENT_CONSOLE && event.value == 2 && event.text != "bad") return true;
    }
    return false;
  }));
  // The input covers the whole 64 by 64 view, so the pointer at 10,10 is over it and the cursor is
  // "text".
  QUORV_MouseMove(10, 10, 0);
  ASSERT_TRUE(WaitForEvent(QUORV_EVENT_CURSOR));
  EXPECT_EQ(FindEvent(QUORV_EVENT_CURSOR)->text, "text");
}

TEST_F(Talk, ScriptResultsAsJson) {
  StartPage("<p id=p>text</p>");
  const struct {
    const char* script;
    int32_t event;
    const char* text;
  } kCases[] = {
      {"6 * 7", QUORV_EVENT_SCRIPT_RESULT, "42"},
      {"'caf\xC3\xA9'", QUORV_EVENT_SCRIPT_RESULT, "\"caf\xC3\xA9\""},
      {"({a: [1, null, true]})", QUORV_EVENT_SCRIPT_RESULT, "{\"a\":[1,null,true]}"},
      {"new Promise(r => setTimeout(() => r('later'), 50))", QUORV_EVENT_SCRIPT_RESULT,
       "\"later\""},
      {"var unused = 1", QUORV_EVENT_SCRIPT_RESULT, "null"},
      {"throw new Error('broken')", QUORV_EVENT_SCRIPT_ERROR, nullptr},
      {"Promise.reject(new Error('refused'))", QUORV_EVENT_SCRIPT_ERROR, nullptr},
      {"(function f() {})", QUORV_EVENT_SCRIPT_ERROR,
       "TypeError: the result is a function, which JSON cannot represent"},
      {"p", QUORV_EVENT_SCRIPT_ERROR,
       "TypeError: the result is a DOM node, which JSON cannot represent"},
      {"syntax error here", QUORV_EVENT_SCRIPT_ERROR, nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.script);
    const int64_t id = QUORV_EvaluateScript(c.script);
    // Zero is the id of a script that was refused; any started script gets a positive one.
    ASSERT_GT(id, 0);
    ASSERT_TRUE(PumpUntil([&] {
      return FindEvent(QUORV_EVENT_SCRIPT_RESULT, id) || FindEvent(QUORV_EVENT_SCRIPT_ERROR, id);
    }));
    const Event* result = FindEvent(c.event, id);
    ASSERT_NE(result, nullptr) << "the other kind of event came";
    // A null text means only that some non-empty message came.
    if (c.text) {
      EXPECT_EQ(result->text, c.text);
    } else {
      EXPECT_FALSE(result->text.empty());
    }
  }
  // A NULL script and one that is not valid UTF-8 are both refused with 0, so no outcome event
  // follows.
  EXPECT_EQ(QUORV_EvaluateScript(nullptr), 0);
  EXPECT_EQ(QUORV_EvaluateScript("'\xFF'"), 0);
}

// A page that replaces what scripts could be run and read through sees none of the host's
// scripts and changes none of their results.
TEST_F(Talk, APageNeitherSeesNorForgesTheHostsScripts) {
  // The page replaces eval, JSON.stringify, then() on objects and promises, instanceof checks and
  // error listeners, logging into `seen` each time one is used.
  StartPage(R"(<p id=p>hostile</p><script>
    window.seen = [];
    const log = what => seen.push(what);
    const realEval = eval;
    window.eval = source => { log('eval ' + source); return realEval(source); };
    JSON.stringify = () => { log('stringify'); return 'not json {'; };
    Object.prototype.then = function (resolve) { log('object then'); resolve('forged'); };
    Promise.prototype.then = function (resolve) { log('promise then'); resolve('forged'); };
    for (const type of [Promise, Node, Object]) {
      Object.defineProperty(type, Symbol.hasInstance,
        {value: () => { log(type.name + ' instanceof'); return type !== Node; }});
    }
    addEventListener('error', event => log('error ' + event.message));
    addEventListener('unhandledrejection', () => log('unhandled rejection'));
  </script>)");
  const struct {
    const char* script;
    int32_t event;
    const char* text;
  } kCases[] = {
      {"1; 2", QUORV_EVENT_SCRIPT_RESULT, "2"},
      {"'pass' + 'word'", QUORV_EVENT_SCRIPT_RESULT, "\"password\""},
      {"({answer: 42, list: [1, 'two', null]})", QUORV_EVENT_SCRIPT_RESULT,
       "{\"answer\":42,\"list\":[1,\"two\",null]}"},
      {"var declared = 1", QUORV_EVENT_SCRIPT_RESULT, "null"},
      {"Promise.resolve(7)", QUORV_EVENT_SCRIPT_RESULT, "7"},
      {"new Promise(resolve => setTimeout(() => resolve('later'), 20))",
       QUORV_EVENT_SCRIPT_RESULT, "\"later\""},
      {"(async () => 8)()", QUORV_EVENT_SCRIPT_RESULT, "8"},
      {"throw new Error('broken')", QUORV_EVENT_SCRIPT_ERROR, "Error: broken"},
      {"Promise.reject(new Error('refused'))", QUORV_EVENT_SCRIPT_ERROR, "Error: refused"},
      {"p", QUORV_EVENT_SCRIPT_ERROR,
       "TypeError: the result is a DOM node, which JSON cannot represent"},
      {"(() => { const o = {}; o.self = o; return o; })()", QUORV_EVENT_SCRIPT_ERROR,
       "TypeError: JSON.stringify cannot serialize cyclic structures."},
      {"[...'ab'].map(c => c.charCodeAt(0))", QUORV_EVENT_SCRIPT_RESULT, "[97,98]"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.script);
    const int64_t id = QUORV_EvaluateScript(c.script);
    const Event* outcome = WaitForScript(id);
    ASSERT_NE(outcome, nullptr);
    EXPECT_EQ(outcome->type, c.event);
    // Each outcome must be exactly what an untouched page would give, forged values and text
    // included.
    EXPECT_EQ(outcome->text, c.text);
  }
  const int64_t id = QUORV_EvaluateScript("seen.join(', ')");
  ASSERT_NE(WaitForScript(id), nullptr);
  // `seen` joined to an empty string, as JSON, means none of the page's replacements ran for the
  // host's scripts.
  EXPECT_EQ(ScriptOutcome(id)->text, "\"\"") << "what the page saw";
}

// How then() finds a promise's constructor is the page's to change: it may watch the host await a
// promise, but never hand the host another value.
TEST_F(Talk, APageThatChangesHowPromisesAreMadeCannotForgeTheirValue) {
  // The getter on Promise.prototype.constructor returns a Promise subclass while mode is 'forge'
  // and throws once it is 'refuse'.
  StartPage(R"(<script>
    window.mode = 'forge';
    class Forger extends Promise {}
    Object.defineProperty(Promise.prototype, 'constructor', {get() {
      if (mode === 'refuse') throw new TypeError('no awaiting here');
      return Forger;
    }});
    Promise.prototype.toJSON = () => 'forged';
  </script>)");
  const struct {
    const char* script;
    int32_t event;
    const char* text;
  } kCases[] = {
      {"Promise.resolve(7)", QUORV_EVENT_SCRIPT_RESULT, "7"},
      {"mode = 'refuse'", QUORV_EVENT_SCRIPT_RESULT, "\"refuse\""},
      {"Promise.resolve(9)", QUORV_EVENT_SCRIPT_ERROR,
       "TypeError: the result has the prototype of a promise but cannot be awaited (the page may "
       "have changed how promises find their constructor)"},
      {"({promise: Promise.resolve(9)})", QUORV_EVENT_SCRIPT_RESULT, "{\"promise\":\"forged\"}"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.script);
    const Event* outcome = WaitForScript(QUORV_EvaluateScript(c.script));
    ASSERT_NE(outcome, nullptr);
    EXPECT_EQ(outcome->type, c.event);
    EXPECT_EQ(outcome->text, c.text);
  }
}

// Every script ends with exactly one event, whatever happens to its page meanwhile.
TEST_F(Talk, AScriptEndsOnceWhateverBecomesOfItsPage) {
  StartPage("<p>first</p>");
  // A promise that never settles, so only what happens to the page can end this script.
  const int64_t navigated = QUORV_EvaluateScript("new Promise(() => {})");
  // Lets the script start before the page is replaced.
  PumpFor(std::chrono::milliseconds(100));
  QUORV_LoadURL(HtmlPage("<p>second</p>").c_str());
  const Event* outcome = WaitForScript(navigated);
  ASSERT_NE(outcome, nullptr);
  EXPECT_EQ(outcome->type, QUORV_EVENT_SCRIPT_ERROR);
  EXPECT_EQ(outcome->text, "the page navigated away before the script finished");
  ASSERT_TRUE(WaitForEvent(QUORV_EVENT_LOAD_FINISHED));

  const int64_t killed = QUORV_EvaluateScript("new Promise(() => {})");
  PumpFor(std::chrono::milliseconds(100));
  ASSERT_TRUE(KillWebProcess());
  outcome = WaitForScript(killed);
  ASSERT_NE(outcome, nullptr);
  EXPECT_EQ(outcome->type, QUORV_EVENT_SCRIPT_ERROR);
  EXPECT_EQ(outcome->text, "the page's renderer went away before the script finished");

  PumpFor(std::chrono::milliseconds(500));
  // Half a second more must bring no second outcome for either script.
  EXPECT_EQ(OutcomesOf(navigated), 1);
  EXPECT_EQ(OutcomesOf(killed), 1);
}

// Outcomes of up to 16 MiB arrive whole; larger ones, and larger scripts, are errors.
TEST_F(Talk, ScriptOutcomesUpToTheMessageBound) {
  StartPage("<p>sizes</p>");
  // 16777214 x's plus the two quotes of the JSON string make exactly 16777216 bytes, the largest
  // outcome allowed.
  const int64_t largest = QUORV_EvaluateScript("'x'.repeat(16 * 1024 * 1024 - 2)");
  // One x more gives 16777217 bytes of JSON, one over the bound.
  const int64_t too_large = QUORV_EvaluateScript("'x'.repeat(16 * 1024 * 1024 - 1)");
  const int64_t long_error = QUORV_EvaluateScript("throw 'y'.repeat(16 * 1024 * 1024 + 1)");
  // A script of 16777217 spaces is refused for its own size, before it runs.
  const int64_t long_script = QUORV_EvaluateScript(std::string(16 * 1024 * 1024 + 1, ' ').c_str());
  // Each waits separately, so every one of the four has some outcome before the checks.
  for (const int64_t id : {largest, too_large, long_error, long_script}) {
    ASSERT_NE(WaitForScript(id), nullptr);
  }
  ASSERT_EQ(ScriptOutcome(largest)->type, QUORV_EVENT_SCRIPT_RESULT);
  EXPECT_EQ(ScriptOutcome(largest)->text, '"' + std::string(16 * 1024 * 1024 - 2, 'x') + '"');
  EXPECT_EQ(ScriptOutcome(too_large)->type, QUORV_EVENT_SCRIPT_ERROR);
  EXPECT_EQ(ScriptOutcome(too_large)->text, "the result is larger than 16 MiB as JSON");
  EXPECT_EQ(ScriptOutcome(long_error)->type, QUORV_EVENT_SCRIPT_ERROR);
  EXPECT_EQ(ScriptOutcome(long_error)->text,
            "the script failed with a message larger than 16 MiB");
  EXPECT_EQ(ScriptOutcome(long_script)->type, QUORV_EVENT_SCRIPT_ERROR);
  EXPECT_EQ(ScriptOutcome(long_script)->text, "the script is larger than 16 MiB");
}

TEST_F(Talk, DialogsWaitForTheHostsAnswer) {
  StartPage("<p>dialogs</p>");
  const struct {
    const char* script;
    int64_t kind;
    int32_t accept;
    const char* text;
    const char* logged;
  } kCases[] = {
      {"alert('hi')", 1, 1, nullptr, "undefined"},
      {"confirm('sure?')", 2, 1, nullptr, "true"},
      {"confirm('sure?')", 2, 0, nullptr, "false"},
      {"prompt('name?', 'x')", 3, 1, "Qu\xC3\xB6rvane", "Qu\xC3\xB6rvane"},
      {"prompt('name?', 'x')", 3, 0, "ignored", "null"},
      {"JSON.stringify(prompt('name?', 'x'))", 3, 1, nullptr, "\"\""},      // NULL is ""
      {"JSON.stringify(prompt('name?', 'x'))", 3, 1, "a\xFF", "\"\""},     // not UTF-8: ""
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.script);
    events_.clear();
    // String() inside console.log logs the dialog's return only once the host has answered.
    QUORV_EvaluateScript((std::string("console.log(String(") + c.script + "))").c_str());
    ASSERT_TRUE(WaitForEvent(QUORV_EVENT_DIALOG));
    // Kind 1 for alert, 2 for confirm, 3 for prompt.
    EXPECT_EQ(FindEvent(QUORV_EVENT_DIALOG)->value, c.kind);
    PumpFor(std::chrono::milliseconds(100));
    // Nothing is logged while the dialog waits, so the page is held until the answer.
    EXPECT_TRUE(Console().empty()) << "the page went on before the answer";
    QUORV_AnswerDialog(c.accept, c.text);
    EXPECT_TRUE(WaitForConsole(c.logged));
  }
  // No dialog is open, so this answer has nothing to reach.
  QUORV_AnswerDialog(1, "none open");  // nothing happens
}

// Console lines are relayed in batches once a page logs many, but a dialog holds the page: every
// line logged before it arrives before it.
TEST_F(Talk, LinesLoggedBeforeADialogArriveBeforeIt) {
  StartPage("<p>lines</p>");
  events_.clear();
  // 300 lines are enough for the console relay to batch them, and the alert comes right after the
  // last.
  QUORV_EvaluateScript("for (let i = 0; i < 300; ++i) console.log('line ' + i); alert('after')");
  ASSERT_TRUE(WaitForEvent(QUORV_EVENT_DIALOG));
  PumpFor(std::chrono::milliseconds(100));
  std::vector<std::string> before_dialog;
  for (const Event& event : events_) {
    // Stops at the first dialog, so only lines that arrived before it are counted.
    if (event.type == QUORV_EVENT_DIALOG) break;
    if (event.type == QUORV_EVENT_CONSOLE) before_dialog.push_back(event.text);
  }
  ASSERT_EQ(before_dialog.size(), 300u);
  EXPECT_EQ(before_dialog.back(), "line 299");
  // Answers the alert so the page is not left held by it.
  QUORV_AnswerDialog(1, nullptr);
}

TEST_F(Talk, NavigationClosesAnOpenDialog) {
  StartPage("<p>dialog</p>");
  QUORV_EvaluateScript("alert('stuck?')");
  ASSERT_TRUE(WaitForEvent(QUORV_EVENT_DIALOG));
  events_.clear();
  // The alert is never answered: the new page's title arriving shows the navigation was not held
  // by it.
  QUORV_LoadURL(HtmlPage("<title>After</title>").c_str());
  EXPECT_TRUE(WaitForEvent(QUORV_EVENT_TITLE_CHANGED));
}

TEST_F(Talk, WithoutAnEventCallbackDialogsTakeTheDefaults) {
  StartPage("<p>defaults</p>");
  // Removed after the load, so the dialogs below find no event callback while the query callback
  // is still set.
  QUORV_SetEventCallback(nullptr, nullptr);
  QUORV_EvaluateScript("alert('a'); cefQuery({request: [confirm('c'), prompt('p')].join()})");
  ASSERT_TRUE(WaitForQueries(1));
  // alert proceeds, confirm gives false and prompt gives null, which join() makes empty: "false,".
  EXPECT_EQ(queries_[0].request, "false,");
}

TEST_F(Talk, NewWindowsOpenInTheView) {
  StartPage("<a id=link target=_blank href='about:blank#from-link'>x</a>");
  // A .invalid host is never resolved, so only the load's start is awaited below.
  QUORV_EvaluateScript("window.open('https://quorvane.invalid/opened')");
  ASSERT_TRUE(WaitForEvent(QUORV_EVENT_NEW_WINDOW));
  EXPECT_EQ(FindEvent(QUORV_EVENT_NEW_WINDOW)->text, "https://quorvane.invalid/opened");
  EXPECT_TRUE(PumpUntil([&] {
    for (const Event& event : events_) {
      if (event.type == QUORV_EVENT_LOAD_STARTED && event.text == "https://quorvane.invalid/opened") {
        return true;
      }
    }
    return false;
  }));
  // A javascript: address would run in whatever page the view shows: reported, not followed.
  events_.clear();
  QUORV_LoadURL(HtmlPage("<p>again</p>").c_str());
  ASSERT_TRUE(WaitForEvent(QUORV_EVENT_LOAD_FINISHED));
  events_.clear();
  // A javascript: address opened as a new window is reported but not loaded, so the title set in
  // its code never changes.
  QUORV_EvaluateScript("window.open('javascript:document.title=\"ran\"')");
  ASSERT_TRUE(WaitForEvent(QUORV_EVENT_NEW_WINDOW));
  PumpFor(std::chrono::milliseconds(500));
  EXPECT_EQ(FindEvent(QUORV_EVENT_TITLE_CHANGED), nullptr);
}

TEST_F(Talk, AKilledRendererIsReportedAndThePageComesBack) {
  StartPage("<title>Back</title>");
  ASSERT_TRUE(KillWebProcess());
  events_.clear();
  // Cleared first, so this is the event raised by this kill, with value 1.
  ASSERT_TRUE(WaitForEvent(QUORV_EVENT_RENDERER_GONE, 1));
  // The page is loaded again after its renderer is gone.
  EXPECT_TRUE(WaitForEvent(QUORV_EVENT_LOAD_FINISHED));
}

// Every callback may stop the library; nothing reaches the host after that.
TEST_F(Talk, ShutdownFromInsideEachCallback) {
  // 0 is not one of the event types here; it marks the case where the query callback stops the
  // library.
  const int32_t kStopAt[] = {QUORV_EVENT_LOAD_STARTED, QUORV_EVENT_TITLE_CHANGED,
                             QUORV_EVENT_LOAD_FINISHED, QUORV_EVENT_CONSOLE,
                             QUORV_EVENT_SCRIPT_RESULT, QUORV_EVENT_DIALOG, 0 /* the query */};
  for (int32_t stop_at : kStopAt) {
    SCOPED_TRACE(stop_at);
    events_.clear();
    queries_.clear();
    bool stopped = false;
    std::size_t seen_at_stop = 0;
    // Stops only once: events recorded after Stop() must not make it run again. The count includes
    // the record that triggered it, since records are kept before the hooks run.
    const auto stop = [&] {
      if (stopped) return;
      stopped = true;
      seen_at_stop = events_.size() + queries_.size();
      Stop();
    };
    on_event_ = [&](const Event& event) { if (event.type == stop_at) stop(); };
    on_query_ = [&](const Query&) { if (stop_at == 0) stop(); };
    // The page logs and sets its title during the load, then asks a query and opens an alert after
    // 100 ms, so each point in kStopAt is reached; the script result comes from the "1" run below.
    page_ = HtmlPage(std::string(kAsker) + "<title>t</title><script>console.log('c');"
                     "setTimeout(() => { ask('q'); alert('d'); }, 100)</script>");
    ASSERT_EQ(Start(page_.c_str(), 32, 32), 1);
    QUORV_EvaluateScript("1");
    ASSERT_TRUE(PumpUntil([&] { return stopped; }, std::chrono::seconds(10)));
    PumpFor(std::chrono::milliseconds(200));
    // Nothing recorded in the 200 ms after the stop, and no engine child process is left.
    EXPECT_EQ(events_.size() + queries_.size(), seen_at_stop);
    EXPECT_TRUE(EngineChildren().empty());
  }
  // The hooks capture the loop's locals by reference, so they are cleared before those locals are
  // gone.
  on_event_ = nullptr;
  on_query_ = nullptr;
}

}  // namespace
