// The query bridge's identifier rule, where 2^31 queries could not be run: wrapping from INT_MAX
// back to 1 and skipping identifiers in use.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

#include "query_ids.h"

namespace {

// Each row gives the identifier handed out last, the identifiers still in use and the one NextId
// must return; `what` labels the row in a failure message.
struct Row {
  const char* what;
  int last;
  std::set<int> in_use;
  int next;
};

TEST(QueryIds, CountWrapAndSkipWhatIsInUse) {
  const Row rows[] = {
      {"first", 0, {}, 1},
      {"counting", 41, {}, 42},
      {"up to the largest", INT_MAX - 1, {}, INT_MAX},
      {"wrap", INT_MAX, {}, 1},
      {"wrap past ids in use", INT_MAX, {1, 2, 4}, 3},
      {"skip ids in use", 5, {6, 7}, 8},
      {"skip the largest and wrap", INT_MAX - 1, {INT_MAX, 1}, 2},
      {"from a negative", -1, {}, 1},
  };
  for (const Row& row : rows) {
    // The in-use predicate looks each candidate up in the row's set, so for last INT_MAX with {1,
    // 2, 4} the count wraps to 1, passes over 1 and 2, and gives 3.
    EXPECT_EQ(engine::renderer::NextId(row.last, [&](int id) { return row.in_use.count(id) > 0; }),
              row.next)
        << row.what;
  }
}

TEST(QueryIds, NeverZeroOrNegativeAcrossTheWrap) {
  int id = INT_MAX - 2;
  std::set<int> seen;
  for (int i = 0; i < 6; ++i) {
    id = engine::renderer::NextId(id, [](int) { return false; });
    EXPECT_GT(id, 0);
    seen.insert(id);
  }
  EXPECT_EQ(seen, (std::set<int>{INT_MAX - 1, INT_MAX, 1, 2, 3, 4}));
}

}  // namespace
