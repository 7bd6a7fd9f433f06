// A host that starts the library on a page, pumps until it has painted a number of frames, and
// stops. Exits 0 once it has them, 1 when the page gave fewer within a minute.
#include <chrono>
#include <cstdlib>
#include <thread>

#include "quorvane.h"

namespace {
int frames = 0;
void CountFrame(const void*) { ++frames; }
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const int wanted = std::atoi(argv[2]);
  if (QUORV_Initialize(argv[1], &CountFrame, 64, 64) == 0) return 1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (frames < wanted && std::chrono::steady_clock::now() < deadline) {
    QUORV_Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  QUORV_Shutdown();
  return frames >= wanted ? 0 : 1;
}
