// The page-script contract of cefQuery and cefQueryCancel, run by page script in a real web
// process, in the main frame and in a sub-frame, and observed as the process messages that reach
// the browser side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_run.h"
#include "script_cases.h"

namespace quorvane_test {
namespace {

// Expected reports for the cases that throw: "threw" followed by the message. There is one
// constant per message, so each case below names the member check that must reject it.
const char kSingleObject[] = "threw Invalid arguments; expecting a single object";
const char kSingleInteger[] = "threw Invalid arguments; expecting a single integer";
const char kRequest[] =
    "threw Invalid arguments; object member 'request' is required and must have type string";
const char kOnSuccess[] = "threw Invalid arguments; object member 'onSuccess' must have type function";
const char kOnFailure[] = "threw Invalid arguments; object member 'onFailure' must have type function";
const char kPersistent[] =
    "threw Invalid arguments; object member 'persistent' must have type boolean";

// Run in this order: the valid queries near the end rely on no earlier case registering one.
const ScriptCase kCases[] = {
    {"no argument", "cefQuery()", kSingleObject},
    {"string argument", "cefQuery('text')", kSingleObject},
    {"null argument", "cefQuery(null)", kSingleObject},
    {"number argument", "cefQuery(7)", kSingleObject},
    {"bigint argument", "cefQuery(10n)", kSingleObject},
    {"symbol argument", "cefQuery(Symbol())", kSingleObject},
    {"two objects", "cefQuery({request: 'a'}, {request: 'b'})", kSingleObject},
    {"empty object", "cefQuery({})", kRequest},
    {"number request", "cefQuery({request: 1})", kRequest},
    {"request present but undefined", "cefQuery({request: undefined})", kRequest},
    {"number onSuccess before wrong persistent",
     "cefQuery({request: 'a', onSuccess: 1, persistent: 2})", kOnSuccess},
    {"onSuccess present but undefined", "cefQuery({request: 'a', onSuccess: undefined})",
     kOnSuccess},
    {"string onFailure", "cefQuery({request: 'a', onFailure: 'f'})", kOnFailure},
    {"object onFailure before wrong persistent",
     "cefQuery({request: 'a', onSuccess() {}, onFailure: {}, persistent: 'x'})", kOnFailure},
    {"number persistent", "cefQuery({request: 'a', persistent: 1})", kPersistent},
    {"null persistent", "cefQuery({request: 'a', persistent: null})", kPersistent},
    {"request getter that throws", "cefQuery({get request() { throw new Error('no'); }})",
     kRequest},
    // A read that throws sends nothing.
    {"persistent getter that throws",
     "cefQuery({request: 'sent', get persistent() { throw new Error('no'); }})", kPersistent},
    {"proxy whose has trap throws",
     "cefQuery(new Proxy({request: 'sent'}, {has(target, key) {"
     " if (key === 'onFailure') throw new Error('trap'); return key in target; }}))",
     kOnFailure},
    {"proxy whose has trap throws on request",
     "cefQuery(new Proxy({request: 'sent'}, {has() { throw new Error('trap'); }}))", kRequest},
    {"proxy whose get trap throws",
     "cefQuery(new Proxy({request: 'sent', onSuccess() {}}, {get(target, key) {"
     " if (key === 'onSuccess') throw new Error('trap'); return target[key]; }}))",
     kOnSuccess},
    {"inherited request", "cefQuery(Object.create({request: 5}))", kRequest},
    {"cancel without argument", "cefQueryCancel()", kSingleInteger},
    {"cancel with string", "cefQueryCancel('1')", kSingleInteger},
    {"cancel with fraction", "cefQueryCancel(1.5)", kSingleInteger},
    {"cancel with bigint", "cefQueryCancel(1n)", kSingleInteger},
    {"bigint request", "cefQuery({request: 1n})", kRequest},
    {"cancel with two", "cefQueryCancel(1, 2)", kSingleInteger},
    {"cancel zero", "cefQueryCancel(0)", "returned false"},
    {"cancel unknown", "cefQueryCancel(99)", "returned false"},
    {"query descriptor",
     "(d => [d.writable, d.enumerable, d.configurable, typeof d.value])"
     "(Object.getOwnPropertyDescriptor(window, 'cefQuery'))",
     "returned [false,false,false,\"function\"]"},
    {"cancel descriptor",
     "(d => [d.writable, d.enumerable, d.configurable, typeof d.value])"
     "(Object.getOwnPropertyDescriptor(window, 'cefQueryCancel'))",
     "returned [false,false,false,\"function\"]"},
    {"not enumerable", "Object.keys(window).filter(k => k.startsWith('cefQuery'))", "returned []"},
    {"not deletable", "delete window.cefQuery", "returned false"},
    {"not writable", "(window.cefQueryCancel = 0, typeof window.cefQueryCancel)",
     "returned \"function\""},
    {"first valid query",
     "first = cefQuery({get request() { return reads++ ? 0 : 'first'; },"
     " onSuccess() { calls++; }, onFailure() { calls++; }})",
     "returned 1"},
    {"members read once", "reads", "returned 1"},
    {"second valid query", "second = cefQuery({request: 'second', persistent: true})",
     "returned 2"},
    {"cancel pending", "cefQueryCancel(first)", "returned true"},
    {"cancel again", "cefQueryCancel(first)", "returned false"},
    {"callbacks run", "calls", "returned 0"},
};

// false runs the cases in the main frame and true runs them in a sub-frame.
class QueryContract : public testing::TestWithParam<bool> {};

TEST_P(QueryContract, RunsInEveryFrame) {
  const bool in_sub_frame = GetParam();
  PageDirectory pages;
  // The prelude declares the globals the cases share: `first` and `second` hold the two valid
  // query ids, `calls` counts callbacks, and `reads` counts reads of the first query's request.
  const std::string page = ScriptCasePage("var first, second, calls = 0, reads = 0;", kCases,
                                          std::size(kCases));
  EngineRun run(ScriptCaseUrl(pages, page, in_sub_frame));
  // "done" is the final query, so waiting for it means every earlier message has been recorded.
  ASSERT_TRUE(run.WaitForQuery("done"));

  const std::vector<Recorded> queries = run.Named("cefQueryMsg");
  ASSERT_GE(queries.size(), 3u);
  // The two valid queries, then one report per case, then "done"; identifiers count from 1.
  ASSERT_EQ(queries.size(), 2 + std::size(kCases) + 1);
  // The first argument of every message is the context id. The first valid query's id is taken as
  // the reference that all the others must match.
  const std::string context = queries[0].arguments[0];
  // The two valid queries are recorded ahead of every report, so the reports must be sent only
  // after all the cases have run. "first" is sent even though its getter would return 0 if read a
  // second time.
  EXPECT_EQ(queries[0].arguments,
            (std::vector<std::string>{context, "i:1", "s:first", "b:false"}));
  EXPECT_EQ(queries[1].arguments,
            (std::vector<std::string>{context, "i:2", "s:second", "b:true"}));
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const Recorded& report = queries[2 + i];
    EXPECT_EQ(RequestOf(report), ExpectedReport(kCases[i]));
    // Refused calls take no id, so the valid queries hold 1 and 2 and the reports take 3 onward,
    // in case order.
    EXPECT_EQ(report.arguments[1], "i:" + std::to_string(3 + i));
    EXPECT_EQ(report.arguments[0], context);
  }
  // Only the cancel of the pending first query is sent. Cancelling it again, and cancelling 0 or
  // 99, returned false and sent nothing.
  EXPECT_EQ(run.Named("cefQueryCancelMsg").size(), 1u);
  EXPECT_EQ(run.Named("cefQueryCancelMsg")[0].arguments,
            (std::vector<std::string>{context, "i:1"}));
  EXPECT_TRUE(run.client().all_from_renderer);
}

INSTANTIATE_TEST_SUITE_P(Frames, QueryContract, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return FrameName(info.param);
                         });

TEST(QueryNavigation, PendingQueriesEndWithOneCancelWhenTheContextGoes) {
  PageDirectory pages;
  // The new page tries to cancel ids 1 to 3 from the old document. All three must return false, so
  // queries do not outlive their context.
  const std::string next = pages.Write(
      "next.html",
      "<script>cefQuery({request: 'next ' + JSON.stringify("
      "[cefQueryCancel(1), cefQueryCancel(2), cefQueryCancel(3)])});</script>");
  const std::string first = pages.Write(
      "first.html",
      "<script>cefQuery({request: 'a'}); cefQuery({request: 'b', persistent: true});"
      "cefQuery({request: 'ready'});</script>");
  EngineRun run(first);
  ASSERT_TRUE(run.WaitForQuery("ready"));
  // Nothing is cancelled while the first document is still loaded.
  EXPECT_TRUE(run.Named("cefQueryCancelMsg").empty());
  const std::string first_context = run.Named("cefQueryMsg")[0].arguments[0];

  run.browser()->GetMainFrame()->LoadURL(next);
  ASSERT_TRUE(run.WaitForQuery("next"));

  const std::vector<Recorded> cancels = run.Named("cefQueryCancelMsg");
  ASSERT_EQ(cancels.size(), 1u);
  // Three queries were pending when the page changed, yet a single cancel is sent, carrying the
  // old context and -1 rather than one message per query.
  EXPECT_EQ(cancels[0].arguments, (std::vector<std::string>{first_context, "i:-1"}));
  const Recorded report = run.Named("cefQueryMsg").back();
  EXPECT_EQ(RequestOf(report), "next [false,false,false]");
  // Same renderer process: identifiers go on counting; a new context gets a new id.
  EXPECT_EQ(report.arguments[1], "i:4");
  EXPECT_NE(report.arguments[0], first_context);
}

// The router's reply path, driven by the test's browser side: a persistent query takes
// several successes, a failure ends it, and a late reply reaches nothing.
TEST(QueryReplies, RunTheCallbacksOfPendingQueries) {
  PageDirectory pages;
  const std::string url = pages.Write(
      "replies.html",
      "<script>"
      "function report(text) { cefQuery({request: 'cb ' + text}); }"
      "cefQuery({request: 'ask', persistent: true,"
      "  onSuccess(response) { report('ok ' + response); },"
      "  onFailure(code, message) { report('fail ' + code + ' ' + message); }});"
      "cefQuery({request: 'probe', onSuccess(response) { report('probe ' + response); }});"
      "</script>");
  EngineRun run(url);
  ASSERT_TRUE(run.WaitForQuery("probe"));
  const std::vector<Recorded> asked = run.Named("cefQueryMsg");
  // IntOf reads argument 0 as a number: the context id that every reply must be addressed to.
  const int context = IntOf(asked[0], 0);

  // Each reply names its context and request id and carries 42 as the failure code.
  auto reply = [&](int request, bool success, const char* text) {
    EXPECT_TRUE(run.Reply(context, request, success, text, 42));
  };
  // Query 1 is persistent, so it takes two successes. The failure ends it, and the late success
  // then finds nothing. Query 2 is not persistent, and its single success ends it.
  reply(1, true, "one");
  reply(1, true, "two");
  reply(1, false, "nope");
  reply(1, true, "late");
  reply(2, true, "end");
  // "cb probe end" comes from the last reply sent, and the test relies on the callbacks of the
  // earlier replies having reported before it.
  ASSERT_TRUE(run.WaitForQuery("cb probe"));

  std::vector<std::string> callbacks;
  for (const Recorded& query : run.Named("cefQueryMsg")) {
    // rfind with position 0 matches only at the start, so it works as a starts-with test.
    if (RequestOf(query).rfind("cb ", 0) == 0) callbacks.push_back(RequestOf(query));
  }
  // There is no "late" entry: the reply sent after the failure ran no callback.
  EXPECT_EQ(callbacks, (std::vector<std::string>{"cb ok one", "cb ok two", "cb fail 42 nope",
                                                 "cb probe end"}));
}

// Request and reply texts travel whole: a NUL and its tail stay, and a lone surrogate becomes
// U+FFFD instead of emptying the text.
TEST(QueryTexts, TravelWhole) {
  PageDirectory pages;
  EngineRun run(pages.Write(
      "texts.html",
      "<script>"
      "cefQuery({request: 'nul \\0 tail'});"
      "cefQuery({request: 'lone \\uD800 high \\uDC00 low \\uD83D\\uDE00 pair'});"
      "cefQuery({request: 'ask', persistent: true,"
      "  onSuccess(response) { cefQuery({request: 'ok ' + JSON.stringify(response)}); },"
      "  onFailure(code, message) {"
      "    cefQuery({request: 'fail ' + code + ' ' + JSON.stringify(message)}); }});"
      "</script>"));
  ASSERT_TRUE(run.WaitForQuery("ask"));
  // The third query, "ask", is the persistent one the replies go to, and its context and request
  // id come from its own recorded arguments.
  const Recorded ask = run.Named("cefQueryMsg")[2];
  EXPECT_TRUE(run.Reply(IntOf(ask, 0), IntOf(ask, 1), true, std::string("a\0b", 3)));
  ASSERT_TRUE(run.WaitForQuery("ok"));
  // A failure with code 7, sent after the success, still reaches the persistent query, and its
  // message also keeps its NUL.
  EXPECT_TRUE(run.Reply(IntOf(ask, 0), IntOf(ask, 1), false, std::string("m\0n", 3), 7));
  ASSERT_TRUE(run.WaitForQuery("fail"));

  std::vector<std::string> requests;
  for (const Recorded& query : run.Named("cefQueryMsg")) requests.push_back(RequestOf(query));
  // The first request keeps its NUL and tail at their full ten bytes. Each lone surrogate half is
  // replaced, while the proper pair arrives as one character.
  EXPECT_EQ(requests, (std::vector<std::string>{
                          std::string("nul \0 tail", 10),
                          "lone \xEF\xBF\xBD high \xEF\xBF\xBD low \xF0\x9F\x98\x80 pair", "ask",
                          "ok \"a\\u0000b\"", "fail 7 \"m\\u0000n\""}));
}

// A request over the size bound (16 MiB of UTF-8) is refused before it is sent: the call returns
// its id, and onFailure follows on a later turn unless the page cancels the query first. A request
// of exactly the bound travels whole.
TEST(QuerySize, LargerRequestsFailWithoutBeingSent) {
  PageDirectory pages;
  // Two requests go over the bound. The first is bound + 1 plain letters. The second is only bound
  // / 2 + 1 characters long, so its refusal shows the bound counts UTF-8 bytes, in which each
  // repeated character takes two.
  EngineRun run(pages.Write(
      "size.html",
      "<script>"
      "const bound = 16 * 1024 * 1024;"
      "function report(text) { cefQuery({request: text}); }"
      "let returned = false;"
      "const cancelled = cefQuery({request: 'x'.repeat(bound + 1),"
      "  onFailure() { report('cancelled query failed'); }});"
      "const refused = cefQuery({request: '\\u00e9'.repeat(bound / 2) + 'x', onSuccess() {},"
      "  onFailure(code, message) {"
      "    report(['failed', refused, code, message, returned].join(' ')); }});"
      "returned = true;"
      "report(['ids', cancelled, refused, cefQueryCancel(cancelled)].join(' '));"
      "cefQuery({request: 'y'.repeat(bound)});"
      "</script>"));
  // "failed" is the last report to come, because onFailure runs on a later turn, after the script
  // has finished.
  ASSERT_TRUE(run.WaitForQuery("failed"));

  const std::vector<Recorded> queries = run.Named("cefQueryMsg");
  // Only three queries arrive: the ids report, the exact-bound request and the failure report. The
  // cancelled query's onFailure never ran.
  ASSERT_EQ(queries.size(), 3u);
  // Ids 1 and 2 were handed out although neither request was sent, and cancelling 1 returns true
  // because it was still pending.
  EXPECT_EQ(RequestOf(queries[0]), "ids 1 2 true");
  EXPECT_EQ(RequestOf(queries[1]), std::string(16 * 1024 * 1024, 'y'));
  // The ids report took id 3, so the exact-bound request is 4: refused queries still use up their
  // ids.
  EXPECT_EQ(queries[1].arguments[1], "i:4");
  // The failure carries code 413 and its message. `returned` is already true here, so onFailure
  // ran only after the call that made the query had returned.
  EXPECT_EQ(RequestOf(queries[2]), "failed 2 413 Request too large true");
  // The cancelled query never reached the browser side, so neither does its cancel.
  EXPECT_TRUE(run.Named("cefQueryCancelMsg").empty());
}

}  // namespace
}  // namespace quorvane_test
