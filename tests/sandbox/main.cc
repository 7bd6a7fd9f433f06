// The sandbox tests run in run-without-dockerenv (see without_dockerenv.h).
#include <gtest/gtest.h>

#include "without_dockerenv.h"

int main(int argc, char** argv) {
  if (const std::optional<int> status = RerunWithoutDockerenv(argc, argv)) return *status;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
