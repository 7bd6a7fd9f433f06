// The renderer performance tests and their timing frame, on a script context of the test's own.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

#include "cef_time.h"
#include "cef_v8.h"
#include "renderer/performance_test.h"
#include "renderer/performance_test_setup.h"
#include "entered_context.h"

namespace {

using client::performance_test::kPerfTests;
using client::performance_test::kPerfTestsCount;
using client::performance_test::PerfStopwatch;

// The fixture builds on EnteredContext, which provides `context_`. Global reads a property of that
// context's global object.
class PerfTests : public EnteredContext {
 protected:
  CefRefPtr<CefV8Value> Global(const char* name) { return context_->GetGlobal()->GetValue(name); }

  // A name is looked up exactly, and an unknown one throws, so a misspelt name fails the test
  // instead of running some other entry.
  static const client::performance_test::PerfTestInfo& Find(const std::string& name) {
    for (int i = 0; i < kPerfTestsCount; ++i) {
      if (name == kPerfTests[i].name) return kPerfTests[i];
    }
    throw std::invalid_argument(name);
  }
};

// With no pass to run, every test still builds and releases its setup, and times nothing.
TEST_F(PerfTests, EveryTestRunsWithAnyIterationCount) {
  for (int i = 0; i < kPerfTestsCount; ++i) {
    // Zero and negative counts are included: every test must still return a time of zero or more
    // for them.
    for (int iterations : {0, 1, -1, -100000, 3}) {
      SCOPED_TRACE(std::string(kPerfTests[i].name) + " x " + std::to_string(iterations));
      EXPECT_GE(kPerfTests[i].func(iterations), 0);
    }
  }
}

TEST_F(PerfTests, OnlyPassesTouchThePage) {
  const auto& eval = Find("V8ContextEval");
  // `i` starts at 5. Runs with 0 and -3 passes must leave it as it is, and a single pass sets it
  // to the int 0, which shows only a real pass evaluates script in the page.
  context_->GetGlobal()->SetValue("i", CefV8Value::CreateInt(5), V8_PROPERTY_ATTRIBUTE_NONE);
  eval.func(0);
  eval.func(-3);
  EXPECT_EQ(Global("i")->GetIntValue(), 5);
  eval.func(1);
  EXPECT_EQ(Global("i")->GetIntValue(), 0);
  EXPECT_TRUE(Global("i")->IsInt());
}

TEST_F(PerfTests, WritesWithAnAccessorLeaveNoPropertyBehind) {
  // Ten passes of each accessor test must leave no "name" property on the global.
  Find("V8ObjectSetValueWithAccessor").func(10);
  Find("V8ObjectGetValueWithAccessor").func(10);
  EXPECT_FALSE(context_->GetGlobal()->HasValue("name"));
}

// Outside every context the tests that need one time nothing: no crash, and no value is even
// attempted (each attempt would log a line).
TEST(PerfTestsWithoutContext, TimeNothingThatNeedsAContext) {
  // This guards the premise, since a test run with a context entered would prove nothing here.
  // Stderr is captured so that any logged attempt fails the empty-string comparison.
  ASSERT_FALSE(CefV8Context::GetCurrentContext());
  testing::internal::CaptureStderr();
  for (int i = 0; i < kPerfTestsCount; ++i) {
    SCOPED_TRACE(kPerfTests[i].name);
    EXPECT_GE(kPerfTests[i].func(100), 0);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(PerfTestTable, HasEveryTestOnceWithTheDefaultCount) {
  std::set<std::string> names;
  for (int i = 0; i < kPerfTestsCount; ++i) {
    // Every entry has 10000 iterations and a function. The set then must hold 21 distinct names.
    EXPECT_EQ(kPerfTests[i].iterations, 10000);
    EXPECT_NE(kPerfTests[i].func, nullptr);
    names.insert(kPerfTests[i].name);
  }
  EXPECT_EQ(names.size(), 21u);
}

TEST(PerfStopwatchTest, MeasuresTheTimeBetweenStartAndStop) {
  PerfStopwatch quick;
  quick.Start();
  quick.Stop();
  EXPECT_GE(quick.ElapsedMs(), 0);
  // The one-second upper bound is wide so that a busy machine does not fail an empty interval.
  EXPECT_LE(quick.ElapsedMs(), 1000);

  PerfStopwatch slow;
  slow.Start();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  slow.Stop();
  // The bound is 29 and not 30, which leaves a millisecond of room for truncating the elapsed
  // time.
  EXPECT_GE(slow.ElapsedMs(), 29);
}

TEST(PerfStopwatchTest, UnstartedWatchReadsZero) {
  EXPECT_EQ(PerfStopwatch().ElapsedMs(), 0);
}

TEST(PerfStopwatchDeathTest, StopWithoutStartFailsItsCheck) {
#ifdef NDEBUG
  testing::internal::CaptureStderr();
  PerfStopwatch watch;
  watch.Stop();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Check failed: running_. "),
            std::string::npos);
#else
  EXPECT_DEATH(PerfStopwatch().Stop(), "Check failed: running_. ");
#endif
}

struct Delta {
  const char* what;
  CefTime from;
  CefTime to;
  long long milliseconds;
};

TEST(CefTimeTest, DeltaInMilliseconds) {
  // Fields run year, month, day of week, day of month, hour, minute, second, millisecond, and the
  // delta is `to` minus `from`. One second backwards gives -1000, and because 2012 is a leap year,
  // Feb 28 to Mar 1 at noon is two days.
  const Delta rows[] = {
      {"same", {2012, 1, 0, 1, 0, 0, 0, 0}, {2012, 1, 0, 1, 0, 0, 0, 0}, 0},
      {"one millisecond", {2012, 1, 0, 1, 0, 0, 0, 0}, {2012, 1, 0, 1, 0, 0, 0, 1}, 1},
      {"backwards", {2012, 1, 0, 1, 0, 0, 1, 0}, {2012, 1, 0, 1, 0, 0, 0, 0}, -1000},
      {"over midnight and a year", {2011, 12, 6, 31, 23, 59, 59, 999}, {2012, 1, 0, 1, 0, 0, 0, 0}, 1},
      {"leap day", {2012, 2, 2, 28, 12, 0, 0, 0}, {2012, 3, 4, 1, 12, 0, 0, 0}, 2 * 86400000LL},
  };
  for (const Delta& row : rows) {
    // The delta is seeded with 99 so that a call that never wrote it could not pass as the 0 of
    // the first row.
    long long delta = 99;
    EXPECT_EQ(cef_time_delta(&row.from, &row.to, &delta), 1) << row.what;
    EXPECT_EQ(delta, row.milliseconds) << row.what;
  }
}

TEST(CefTimeTest, InvalidTimeLeavesTheDeltaAlone) {
  const CefTime valid = {2012, 1, 0, 1, 0, 0, 0, 0};
  // Month 13 and day 40 make the conversion fail: the call returns 0 and leaves `delta` at its
  // seed of 7.
  const CefTime invalid = {2012, 13, 0, 40, 0, 0, 0, 0};
  long long delta = 7;
  EXPECT_EQ(cef_time_delta(&valid, &invalid, &delta), 0);
  EXPECT_EQ(delta, 7);
}

TEST(CefTimeTest, NowIsTheWallClock) {
  CefTime now;
  ASSERT_EQ(cef_time_now(&now), 1);
  double seconds = 0;
  ASSERT_EQ(cef_time_to_doublet(&now, &seconds), 1);
  const double wall = std::chrono::duration<double>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  // Five seconds of slack covers the time between the two clock reads.
  EXPECT_NEAR(seconds, wall, 5.0);
}

}  // namespace
