// Functions of a removed sub-frame, kept and called by the page that held the frame: they fail
// with "Context released" and touch nothing of the frame that is gone, and the page goes on
// working.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_run.h"
#include "script_cases.h"

namespace quorvane_test {
namespace {

const char kReleased[] = "threw Context released";

// The sub-frame leaves a query pending, so that its release shows on the browser side as a
// cancel of all its queries. The page then waits for a reply before it runs the cases.
const char kPrelude[] = R"JS(
var kept;
const frame = document.createElement('iframe');
frame.srcdoc = '<script>cefQuery({request: "sub pending", persistent: true});<\/script>';
frame.onload = () => {
  const sub = frame.contentWindow;
  kept = {GetPerfTests: sub.GetPerfTests, RunPerfTest: sub.RunPerfTest,
          PerfTestReturnValue: sub.PerfTestReturnValue, cefQuery: sub.cefQuery,
          cefQueryCancel: sub.cefQueryCancel};
  frame.remove();
  cefQuery({request: 'removed', onSuccess: runCases});
};
document.body.appendChild(frame);
// Each distinct outcome of calling `call` with every argument in `list`.
function distinct(list, call) {
  return [...new Set(list.map(item => {
    try { return 'returned ' + JSON.stringify(call(item)); } catch (e) { return e.message; }
  }))];
}
)JS";

const ScriptCase kCases[] = {
    {"kept GetPerfTests", "kept.GetPerfTests()", kReleased},
    {"kept RunPerfTest, eval test", "kept.RunPerfTest('V8ContextEval')", kReleased},
    {"kept RunPerfTest, every test",
     "distinct(GetPerfTests().map(([name]) => name), name => kept.RunPerfTest(name))",
     "returned [\"Context released\"]"},
    {"kept PerfTestReturnValue, every code",
     "distinct([...Array(12).keys()], code => kept.PerfTestReturnValue(code))",
     "returned [\"Context released\"]"},
    {"kept PerfTestReturnValue, no code", "kept.PerfTestReturnValue()", kReleased},
    {"kept cefQuery", "kept.cefQuery({request: 'from the removed frame'})", kReleased},
    {"kept cefQueryCancel", "kept.cefQueryCancel(1)", kReleased},
    {"the page's own functions still work",
     "[PerfTestReturnValue(7), RunPerfTest('V8ContextEval') >= 0, GetPerfTests().length]",
     "returned [\"Hello, world!\",true,21]"},
};

// Runs the page until its cases are done; the messages stay in `queries` and `cancels`.
void RunPage(std::vector<Recorded>& queries, std::vector<Recorded>& cancels) {
  PageDirectory pages;
  EngineRun run(pages.Write("page.html", ScriptCasePage(kPrelude, kCases, std::size(kCases), "")));
  ASSERT_TRUE(run.WaitForQuery("removed"));
  ASSERT_TRUE(run.PumpUntil([&] { return !run.Named("cefQueryCancelMsg").empty(); }));
  const Recorded removed = run.Named("cefQueryMsg").back();
  ASSERT_EQ(RequestOf(removed), "removed");
  EXPECT_TRUE(run.Reply(IntOf(removed, 0), IntOf(removed, 1), true, ""));
  EXPECT_TRUE(run.WaitForQuery("done"));
  queries = run.Named("cefQueryMsg");
  cancels = run.Named("cefQueryCancelMsg");
}

TEST(ReleasedContext, KeptFunctionsFailCleanly) {
  std::vector<Recorded> queries;
  std::vector<Recorded> cancels;
  // The web process inherits this process's standard error.
  testing::internal::CaptureStderr();
  RunPage(queries, cancels);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log.find("CRITICAL"), std::string::npos) << log;
  EXPECT_EQ(log.find("crashed"), std::string::npos) << log;

  // The sub-frame's pending query, "removed", one report per case, "done": nothing from the
  // removed frame's kept cefQuery.
  ASSERT_EQ(queries.size(), 2 + std::size(kCases) + 1);
  EXPECT_EQ(RequestOf(queries[0]), "sub pending");
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    EXPECT_EQ(RequestOf(queries[2 + i]), ExpectedReport(kCases[i]));
  }
  ASSERT_EQ(cancels.size(), 1u);
  EXPECT_EQ(cancels[0].arguments, (std::vector<std::string>{queries[0].arguments[0], "i:-1"}));
}

}  // namespace
}  // namespace quorvane_test
