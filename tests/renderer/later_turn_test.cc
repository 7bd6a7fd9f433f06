// LaterTurn on a main context of the test's own: one run per turn however often it is asked for,
// never in the turn that asked, and none once its holder is gone.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "later_turn.h"

namespace {

using engine::renderer::LaterTurn;

class LaterTurns : public testing::Test {
 protected:
  void SetUp() override { g_main_context_push_thread_default(context_); }
  void TearDown() override {
    g_main_context_pop_thread_default(context_);
    g_main_context_unref(context_);
  }
  // One turn of the loop; false when nothing was ready.
  bool Turn() { return g_main_context_iteration(context_, FALSE); }

  GMainContext* context_ = g_main_context_new();
};

TEST_F(LaterTurns, RunOnceOnTheNextTurn) {
  int runs = 0;
  LaterTurn turn([&] { ++runs; });
  turn.Schedule();
  turn.Schedule();
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(Turn());
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(Turn());
  EXPECT_EQ(runs, 1);
}

TEST_F(LaterTurns, AskedForWhileRunningRunAgainOnTheTurnAfter) {
  int runs = 0;
  std::function<void()> task;
  LaterTurn turn([&] { task(); });
  task = [&] {
    if (++runs == 1) turn.Schedule();
  };
  turn.Schedule();
  EXPECT_TRUE(Turn());
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(Turn());
  EXPECT_EQ(runs, 2);
  EXPECT_FALSE(Turn());
}

TEST_F(LaterTurns, GoneBeforeTheTurnNeverRun) {
  int runs = 0;
  auto turn = std::make_unique<LaterTurn>([&] { ++runs; });
  turn->Schedule();
  turn.reset();
  EXPECT_FALSE(Turn());
  EXPECT_EQ(runs, 0);
}

}  // namespace
