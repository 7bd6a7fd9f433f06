// GetPerfTests, RunPerfTest and PerfTestReturnValue as page script meets them, in the main frame
// and in a sub-frame of a real web process; outcomes come back as queries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_run.h"
#include "script_cases.h"

namespace quorvane_test {
namespace {

// The expected report for GetPerfTests(): the table as JSON, each entry a name and an iteration
// count of 10000, in table order.
const char kTable[] =
    "returned [[\"V8NullCreate\",10000],[\"V8BoolCreate\",10000],[\"V8IntCreate\",10000],"
    "[\"V8UIntCreate\",10000],[\"V8DoubleCreate\",10000],[\"V8DateCreate\",10000],"
    "[\"V8StringCreate\",10000],[\"V8ArrayCreate\",10000],[\"V8ArraySetValue\",10000],"
    "[\"V8ArrayGetValue\",10000],[\"V8FunctionCreate\",10000],[\"V8FunctionExecute\",10000],"
    "[\"V8FunctionExecuteWithContext\",10000],[\"V8ObjectCreate\",10000],"
    "[\"V8ObjectCreateWithAccessor\",10000],[\"V8ObjectSetValue\",10000],"
    "[\"V8ObjectGetValue\",10000],[\"V8ObjectSetValueWithAccessor\",10000],"
    "[\"V8ObjectGetValueWithAccessor\",10000],[\"V8ContextEnterExit\",10000],"
    "[\"V8ContextEval\",10000]]";

// In order: the last cases delete the functions.
const ScriptCase kCases[] = {
    {"table", "GetPerfTests()", kTable},
    {"table ignores arguments", "JSON.stringify(GetPerfTests(1, 'x')) === JSON.stringify(GetPerfTests())",
     "returned true"},
    {"fresh table each call", "GetPerfTests() !== GetPerfTests()", "returned true"},
    {"every test gives whole milliseconds",
     "GetPerfTests().every(([name]) => { const ms = RunPerfTest(name);"
     " return Number.isInteger(ms) && ms >= 0; })",
     "returned true"},
    {"no argument", "RunPerfTest()", "threw Invalid function parameters"},
    {"two arguments", "RunPerfTest('V8NullCreate', 'V8NullCreate')",
     "threw Invalid function parameters"},
    {"number argument", "RunPerfTest(3)", "threw Invalid function parameters"},
    {"symbol argument", "RunPerfTest(Symbol('V8NullCreate'))", "threw Invalid function parameters"},
    {"other letter case", "RunPerfTest('v8nullcreate')", "threw Unknown test: v8nullcreate"},
    {"trailing blank", "RunPerfTest('V8NullCreate ')", "threw Unknown test: V8NullCreate "},
    {"empty name", "RunPerfTest('')", "threw Unknown test: "},
    // The name is compared and reported whole: JSON shows its NUL.
    {"name with NUL and a tail", "thrownBy(() => RunPerfTest('V8NullCreate\\0tail'))",
     "returned \"Unknown test: V8NullCreate\\u0000tail\""},
    {"name with NUL inside", "thrownBy(() => RunPerfTest('a\\0b'))",
     "returned \"Unknown test: a\\u0000b\""},
    {"eval test runs in the page", "(window.i = 7, RunPerfTest('V8ContextEval'), window.i)",
     "returned 0"},
    {"function and accessor tests leave the page as it was",
     "(keys => (RunPerfTest('V8FunctionExecute'), RunPerfTest('V8FunctionExecuteWithContext'),"
     " RunPerfTest('V8ObjectSetValueWithAccessor'),"
     " JSON.stringify(Object.getOwnPropertyNames(window)) === keys))"
     "(JSON.stringify(Object.getOwnPropertyNames(window)))",
     "returned true"},
    {"default sample", "PerfTestReturnValue()", "returned 1"},
    {"undefined", "typeof PerfTestReturnValue(0)", "returned \"undefined\""},
    {"null", "PerfTestReturnValue(1)", "returned null"},
    {"boolean", "PerfTestReturnValue(2)", "returned true"},
    {"integer", "PerfTestReturnValue(3)", "returned 1"},
    {"unsigned", "PerfTestReturnValue(4)", "returned 1"},
    {"double", "PerfTestReturnValue(5)", "returned 1.234"},
    {"date of now",
     "(d => d instanceof Date && Math.abs(d - Date.now()) < 60000)(PerfTestReturnValue(6))",
     "returned true"},
    {"string", "PerfTestReturnValue(7)", "returned \"Hello, world!\""},
    {"object", "(o => typeof o + Object.keys(o).length)(PerfTestReturnValue(8))",
     "returned \"object0\""},
    {"array", "(a => Array.isArray(a) && a.length)(PerfTestReturnValue(9))", "returned 8"},
    {"not implemented", "PerfTestReturnValue(10)", "threw Not implemented"},
    {"above the table", "PerfTestReturnValue(11)", "threw Not supported"},
    {"negative", "PerfTestReturnValue(-1)", "threw Not supported"},
    {"string code", "typeof PerfTestReturnValue('3')", "returned \"undefined\""},
    {"fractional code", "typeof PerfTestReturnValue(2.5)", "returned \"undefined\""},
    {"bigint code", "typeof PerfTestReturnValue(3n)", "returned \"undefined\""},
    {"two codes", "typeof PerfTestReturnValue(3, 4)", "returned \"undefined\""},
    {"read-only, enumerable, deletable",
     "['GetPerfTests', 'RunPerfTest', 'PerfTestReturnValue'].map(name =>"
     " (d => [d.writable, d.enumerable, d.configurable, typeof d.value].join())"
     "(Object.getOwnPropertyDescriptor(window, name)))",
     "returned [\"false,true,true,function\",\"false,true,true,function\","
     "\"false,true,true,function\"]"},
    {"assignment leaves the function", "(RunPerfTest = 0, typeof RunPerfTest)",
     "returned \"function\""},
    {"delete removes it", "(delete window.GetPerfTests, typeof GetPerfTests)",
     "returned \"undefined\""},
};

// The parameter picks the frame: false runs the cases in the main frame, true in a sub-frame.
// FrameName turns it into the suffix of the test name.
class PerfBridge : public testing::TestWithParam<bool> {};

TEST_P(PerfBridge, KeepsItsContractInEveryFrame) {
  const bool in_sub_frame = GetParam();
  PageDirectory pages;
  const char kPrelude[] =
      "function thrownBy(call) { try { call(); } catch (e) { return e.message; } }";
  // The cases run in order, and that matters: the last ones assign to RunPerfTest and delete
  // GetPerfTests, and any case after them would find the page changed.
  EngineRun run(
      ScriptCaseUrl(pages, ScriptCasePage(kPrelude, kCases, std::size(kCases)), in_sub_frame));
  // "done" is the final query, so it is a barrier: once it arrives, every case's report has
  // already been recorded.
  ASSERT_TRUE(run.WaitForQuery("done"));

  const std::vector<Recorded> reports = run.Named("cefQueryMsg");
  // There is one report per case plus the "done" query. A missing or extra report fails here,
  // before any report is matched to a case by index.
  ASSERT_EQ(reports.size(), std::size(kCases) + 1);
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    // Reports are matched to cases by position, so a case added or moved in the table moves its
    // expected report with it.
    EXPECT_EQ(RequestOf(reports[i]), ExpectedReport(kCases[i]));
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, PerfBridge, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           // Naming each instance after its frame shows in a failure which frame
                           // broke the contract.
                           return FrameName(info.param);
                         });

// A new document gets new functions, whatever the old one did to its own.
TEST(PerfBridgeNavigation, EveryNewContextGetsTheFunctionsAgain) {
  PageDirectory pages;
  // The second page only reports what type GetPerfTests has when it starts.
  const std::string second = pages.Write(
      "second.html", "<script>cefQuery({request: 'second ' + typeof GetPerfTests});</script>");
  // The first page deletes its own GetPerfTests before reporting, so that if the deletion leaked
  // into the next document, the second page would see undefined.
  const std::string first = pages.Write(
      "first.html",
      "<script>delete window.GetPerfTests; cefQuery({request: 'first ' + typeof GetPerfTests});"
      "</script>");
  EngineRun run(first);
  ASSERT_TRUE(run.WaitForQuery("first"));
  // Loading a new URL in the main frame of the same browser gives the page a new script context,
  // in the same run.
  run.browser()->GetMainFrame()->LoadURL(second);
  ASSERT_TRUE(run.WaitForQuery("second"));
  // The last recorded query is the second page's report; it must find a function again.
  EXPECT_EQ(RequestOf(run.Named("cefQueryMsg").back()), "second function");
}

}  // namespace
}  // namespace quorvane_test
