// A long run of a game's page under load, through the exported calls: an animated page that plays
// a short Web Audio tone every second and sends 50 queries a second (bench/pages/soak.html), with
// mouse, wheel and text input every 5 s, while two processes spin on the CPU and one allocates and
// frees 200 MiB over and over. The load starts once the page runs, as on a game machine where the
// page is already up (on a machine that others keep busy too, a web process started under the
// full load may not commit its first page within the 3 s after which the engine ends a web process
// that does not respond to a load). Prints each renderer lost as it goes, and at the end the
// renderers lost per minute by reason, the queries answered and the sound heard.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "load_averages.h"
#include "quorvane.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Counts {
  Clock::time_point start;
  int crashed = 0;
  int out_of_memory = 0;
  int unresponsive = 0;
  long queries = 0;
  double seconds_heard = 0;
};
Counts counts;

void Event(int32_t type, int64_t value, const char*, void*) {
  if (type == QUORV_EVENT_RENDERER_GONE) {
    ++(value == 2 ? counts.out_of_memory : value == 3 ? counts.unresponsive : counts.crashed);
    std::printf("renderer lost at %.0f s (reason %lld)\n",
                std::chrono::duration<double>(Clock::now() - counts.start).count(),
                static_cast<long long>(value));
    std::fflush(stdout);
  }
}

void Audio(const int16_t*, int32_t frames, int32_t, int32_t sample_rate, void*) {
  counts.seconds_heard += double(frames) / sample_rate;
}

void Answer(int64_t query, const char*, int32_t, void*) {
  ++counts.queries;
  QUORV_QuerySuccess(query, "ok");
}

// A child process that loads the machine until it is killed, or this one ends.
pid_t Load(void (*work)()) {
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    work();
    _exit(0);
  }
  return pid;
}

void Spin() {
  volatile unsigned long turns = 0;
  for (;;) ++turns;
}

// Memory churned as a loaded game machine's other programs do: allocated, touched and freed.
void Churn() {
  setpriority(PRIO_PROCESS, 0, 5);
  for (;;) {
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 200; ++i) {
      blocks.emplace_back(new char[1 << 20]);
      std::memset(blocks.back().get(), i, 1 << 20);
    }
  }
}

// A click into the text field, some text and a turn of the wheel.
void Input() {
  QUORV_MouseMove(100, 250, 0);
  QUORV_MouseButton(60, 215, 1, 1, 0);
  QUORV_MouseButton(60, 215, 1, 0, 0);
  QUORV_TextInput("abc");
  QUORV_MouseWheel(100, 300, 0.0, 40.0, 0);
}

}  // namespace

int main(int argc, char** argv) {
  double minutes = 15;
  bool load = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--minutes") == 0 && i + 1 < argc) {
      minutes = std::atof(argv[++i]);
    } else if (std::strcmp(argv[i], "--no-load") == 0) {
      load = false;
    } else {
      std::fprintf(stderr, "usage: quorvane-bench-soak [--minutes N] [--no-load]\n");
      return 2;
    }
  }
  QUORV_SetQueryCallback(&Answer, nullptr);
  QUORV_SetEventCallback(&Event, nullptr);
  QUORV_SetAudioCallback(&Audio, nullptr);
  QUORV_Initialize(QUORVANE_SOAK_PAGE, nullptr, 640, 400);
  const Clock::time_point give_up = Clock::now() + std::chrono::seconds(60);
  while (counts.queries == 0 && Clock::now() < give_up) {
    QUORV_Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
  }
  if (counts.queries == 0) {
    std::fprintf(stderr, "quorvane-bench-soak: the page did not run within a minute\n");
    return 1;
  }
  std::vector<pid_t> loaders;
  if (load) loaders = {Load(&Spin), Load(&Spin), Load(&Churn)};
  std::printf("%.1f minutes of bench/pages/soak.html, %s; load averages %s\n", minutes,
              load ? "with two CPU spinners and 200 MiB of memory churn" : "without added load",
              LoadAverages().c_str());
  std::fflush(stdout);
  counts = Counts{Clock::now()};
  const Clock::time_point end = counts.start + std::chrono::duration_cast<Clock::duration>(
                                                   std::chrono::duration<double>(minutes * 60));
  Clock::time_point last_input = counts.start;
  while (Clock::now() < end) {
    QUORV_Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
    if (Clock::now() - last_input > std::chrono::seconds(5)) {
      last_input = Clock::now();
      Input();
    }
  }
  const std::string load_at_end = LoadAverages();
  for (pid_t pid : loaders) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  QUORV_Shutdown();
  const double ran = std::chrono::duration<double>(Clock::now() - counts.start).count() / 60;
  const int lost = counts.crashed + counts.out_of_memory + counts.unresponsive;
  std::printf("renderers lost: %d in %.1f min, %.2f per minute (crashed %d, out of memory %d, "
              "ended unresponsive %d)\n",
              lost, ran, lost / ran, counts.crashed, counts.out_of_memory, counts.unresponsive);
  std::printf("queries answered: %ld (%.0f a second); sound heard: %.0f s; load averages %s\n",
              counts.queries, counts.queries / (ran * 60), counts.seconds_heard,
              load_at_end.c_str());
  return 0;
}
