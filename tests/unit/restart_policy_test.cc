// When a page whose renderer ended is loaded again.
#include "restart_policy.h"

#include <gtest/gtest.h>

namespace {

using engine::RestartPolicy;
constexpr std::int64_t kSecond = 1'000'000;

// A page that takes its renderer down at every load: restarted at once, then after growing
// delays, then given up on until the host loads a page.
TEST(RestartPolicy, GivesUpOnARendererThatDiesAtEveryLoad) {
  RestartPolicy policy;
  std::int64_t now = 100 * kSecond;
  policy.HostLoad(now);
  const int kDelays[] = {0, 500, 1000, RestartPolicy::kGiveUp};
  for (int expected : kDelays) {
    now += kSecond;
    EXPECT_EQ(policy.RendererEnded(now), expected);
    if (expected >= 0) policy.Restarted(now += expected * 1000);
  }
  policy.HostLoad(now);
  EXPECT_EQ(policy.RendererEnded(now + kSecond), 0) << "the host's load starts afresh";
}

// A renderer that ran a while before it ended is a first failure again, whatever came before.
TEST(RestartPolicy, ARendererThatRanAWhileStartsTheCountAgain) {
  RestartPolicy policy;
  std::int64_t now = 0;
  policy.HostLoad(now);
  EXPECT_EQ(policy.RendererEnded(now += kSecond), 0);
  policy.Restarted(now);
  EXPECT_EQ(policy.RendererEnded(now += kSecond), 500);
  policy.Restarted(now += kSecond / 2);
  EXPECT_EQ(policy.RendererEnded(now += RestartPolicy::kSettledUs), 0);
  policy.Restarted(now);
  EXPECT_EQ(policy.RendererEnded(now += kSecond), 500);
}

}  // namespace
