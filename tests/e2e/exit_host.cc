// A host that starts the library, takes a frame and leaves without QUORV_Shutdown.
#include <chrono>
#include <thread>

#include "quorvane.h"

namespace {
int frames = 0;
void CountFrame(const void*) { ++frames; }
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  QUORV_Initialize(argv[1], &CountFrame, 32, 32);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (frames == 0 && std::chrono::steady_clock::now() < deadline) {
    QUORV_Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return frames > 0 ? 0 : 1;
}
