// A host that starts the library, creates a second view, takes a frame and leaves without
// QUORV_Shutdown: everything the views hold goes with the process's exit.
#include <chrono>
#include <thread>

#include "quorvane.h"

namespace {
int frames = 0;
void CountFrame(const void*) { ++frames; }
void IgnoreEvent(int32_t, int64_t, const char*, void*) {}
void IgnoreQuery(int64_t, const char*, int32_t, void*) {}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  QUORV_Initialize(argv[1], &CountFrame, 32, 32);
  const int32_t view = QUORV_CreateView(argv[1], 32, 32);
  QUORV_ViewSetEventCallback(view, &IgnoreEvent, nullptr);
  QUORV_ViewSetQueryCallback(view, &IgnoreQuery, nullptr);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (frames == 0 && std::chrono::steady_clock::now() < deadline) {
    QUORV_Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return frames > 0 ? 0 : 1;
}
