// "javascript-jit": web processes run script without JavaScriptCore's JIT when asked, as right as
// with it and measurably slower, for that start only.
#include <algorithm>
#include <string>
#include <vector>

#include "library_host.h"
#include "web_process_view.h"

namespace {

// A page whose hot() runs 3·10^7 steps of a call and a property write, the work a JIT speeds up
// most (inlining, inline caches). It is defined once, so that later runs reuse compiled code.
const char kHotPage[] =
    "<script>function mix(a, b) { return (a + (b ^ (a >> 3))) & 0xfffffff; }"
    "function step(s, n) { const o = {x: s}; for (let i = 0; i < n; i++) o.x = mix(o.x, i);"
    "  return o.x; }"
    "function hot() { let s = 0; for (let j = 0; j < 3000; j++) s = step(s, 10000); return s; }"
    "</script>";

std::string HotLoopResult() {
  int s = 0;
  for (int j = 0; j < 3000; ++j) {
    for (int i = 0; i < 10000; ++i) s = (s + (i ^ (s >> 3))) & 0xfffffff;
  }
  return std::to_string(s);
}

constexpr char kJitOff[] = "JSC_useJIT=false";

class JavascriptJit : public LibraryHost {
 protected:
  void SetUp() override {
    LibraryHost::SetUp();
    QUORV_SetEventCallback(&JavascriptJit::RecordResult, this);
  }
  void TearDown() override {
    LibraryHost::TearDown();
    QUORV_SetEventCallback(nullptr, nullptr);
    QUORV_SetOption("javascript-jit", "1");
  }

  static void RecordResult(int32_t type, int64_t value, const char* text, void* user) {
    auto* self = static_cast<JavascriptJit*>(user);
    if (type == QUORV_EVENT_SCRIPT_RESULT && value == self->waiting_for_) self->result_ = text;
    if (type == QUORV_EVENT_LOAD_FINISHED) self->loaded_ = true;
  }

  // Starts on the hot page and gives its one web process once the page has loaded, or 0. (A
  // renderer busy in script for long while a load waits would be ended, as a stuck one is.)
  int StartPage() {
    const std::string page = HtmlPage(kHotPage);
    loaded_ = false;
    if (Start(page.c_str(), 32, 32) != 1 || !PumpUntil([&] { return loaded_; })) return 0;
    const std::vector<int> found = WebProcesses();
    return found.size() == 1 ? found[0] : 0;
  }
  std::string Evaluate(const char* script) {
    result_.clear();
    waiting_for_ = QUORV_EvaluateScript(script);
    PumpUntil([&] { return !result_.empty(); }, std::chrono::seconds(120));
    return result_;
  }
  // The least CPU time the web process spent on the hot loop over `runs` runs, each checked.
  double HotLoopSeconds(int pid, int runs) {
    double least = 1e9;
    for (int run = 0; run < runs; ++run) {
      const double before = CpuSeconds(pid);
      EXPECT_EQ(Evaluate("hot()"), HotLoopResult());
      least = std::min(least, CpuSeconds(pid) - before);
    }
    return least;
  }
  static bool JitOffIn(int pid) {
    const std::vector<std::string> environment = Environment(pid);
    return std::find(environment.begin(), environment.end(), kJitOff) != environment.end();
  }

  bool loaded_ = false;
  int64_t waiting_for_ = 0;
  std::string result_;
};

TEST_F(JavascriptJit, TakesOnlyZeroOrOne) {
  for (const char* value : {"", "true", "2", "01"}) {
    EXPECT_EQ(QUORV_SetOption("javascript-jit", value), 0) << value;
  }
  EXPECT_EQ(QUORV_SetOption("javascript-jit", "0"), 1);
  EXPECT_EQ(QUORV_SetOption("javascript-jit", "1"), 1);
}

// CPU time of the web process, not the wall clock, so that other work on the machine does not
// count; JavaScriptCore's JIT makes this loop 25 to 40 times faster here.
TEST_F(JavascriptJit, OffRunsScriptRightAndSlowerForThatStartOnly) {
  ASSERT_EQ(std::getenv("JSC_useJIT"), nullptr) << "the test's own environment sets the JIT";
  int pid = StartPage();
  ASSERT_NE(pid, 0);
  EXPECT_FALSE(JitOffIn(pid));
  const double with_jit = HotLoopSeconds(pid, 3);
  Stop();

  ASSERT_EQ(QUORV_SetOption("javascript-jit", "0"), 1);
  pid = StartPage();
  ASSERT_NE(pid, 0);
  EXPECT_TRUE(JitOffIn(pid));
  const double without_jit = HotLoopSeconds(pid, 1);
  Stop();

  ASSERT_EQ(QUORV_SetOption("javascript-jit", "1"), 1);
  pid = StartPage();
  ASSERT_NE(pid, 0);
  EXPECT_FALSE(JitOffIn(pid)) << "the next start has the JIT again";
  EXPECT_EQ(std::getenv("JSC_useJIT"), nullptr) << "the host's environment is as it was";
  const double with_jit_again = HotLoopSeconds(pid, 3);

  // A tick of CPU time is 10 ms: the JIT's figures are at least one tick.
  const double fastest = std::max({with_jit, with_jit_again, 0.01});
  EXPECT_GE(without_jit, 5 * fastest)
      << "CPU s with the JIT " << with_jit << " and " << with_jit_again << ", without "
      << without_jit;
}

}  // namespace
