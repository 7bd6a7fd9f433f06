// A C++ host built with find_package(Quorvane) against an installed prefix; see ../probe.c.
#include <quorvane.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

int main() {
  int frames = 0;
  bool asked = false;
  QUORV_SetFrameCallback([](const QUORV_Frame*, void* user) { ++*static_cast<int*>(user); },
                         &frames);
  QUORV_SetQueryCallback(
      [](int64_t query, const char* request, int32_t, void* user) {
        *static_cast<bool*>(user) = std::string(request) == "ping";
        QUORV_QuerySuccess(query, "pong");
      },
      &asked);
  QUORV_Initialize("data:text/html,<script>cefQuery({request: 'ping'})</script>", nullptr, 64, 48);
  // A bound for a broken install, which would otherwise wait forever.
  for (int i = 0; i < 15000 && !(frames && asked); ++i) {
    QUORV_Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  QUORV_Shutdown();
  std::fprintf(stderr, "probe: %d frames, query %s\n", frames, asked ? "answered" : "never asked");
  return frames && asked ? 0 : 1;
}
