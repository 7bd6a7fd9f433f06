// quorvane-bench-input: from a host's mouse press, and from an input method's composition update,
// to the first frame it receives that shows the page's answer, through the exported functions, at
// 1280x720, for frame rates 30 and 60 and two host loops. Prints median and p90 per configuration
// against the goal of one frame interval plus 5 ms.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "quorvane.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// The middle of the page's target.
constexpr int kProbeX = 640;
constexpr int kProbeY = 360;
constexpr auto kPatience = std::chrono::seconds(10);
// Samples are spaced by a pause drawn from this range, so that presses fall at every phase of the
// engine's frame schedule rather than always at the same one.
constexpr int kMinPauseMs = 100;
constexpr int kMaxPauseMs = 200;

struct Rgb {
  std::uint8_t r, g, b;
};
constexpr Rgb kPressed{255, 0, 0};
constexpr Rgb kReleased{0, 0, 255};

// What the paint callback looks for, and when it first saw it.
struct Watch {
  Rgb colour = kReleased;
  bool seen = false;
  Clock::time_point seen_at;
} watch;

void Expect(Rgb colour) {
  watch.colour = colour;
  watch.seen = false;
}

void Paint(const void* rgba) {
  const auto* pixel =
      static_cast<const std::uint8_t*>(rgba) + (std::size_t(kProbeY) * kWidth + kProbeX) * 4;
  if (!watch.seen && pixel[0] == watch.colour.r && pixel[1] == watch.colour.g &&
      pixel[2] == watch.colour.b) {
    watch.seen = true;
    watch.seen_at = Clock::now();
  }
}

// A host loop: one QUORV_Update per tick, as a game calls it once per frame of its own.
struct HostLoop {
  const char* name;
  Clock::duration tick;
};

class Host {
 public:
  explicit Host(Clock::duration tick) : tick_(tick), next_(Clock::now()) {}

  // Pumps once, then waits for the next tick; a late tick starts a new schedule.
  void Frame() {
    QUORV_Update();
    next_ += tick_;
    const Clock::time_point now = Clock::now();
    if (next_ < now) next_ = now;
    std::this_thread::sleep_until(next_);
  }

  // Host frames until the page shows `colour` at the probe; false after kPatience.
  bool FramesUntil(Rgb colour) {
    Expect(colour);
    const Clock::time_point give_up = Clock::now() + kPatience;
    while (!watch.seen) {
      if (Clock::now() > give_up) return false;
      Frame();
    }
    return true;
  }

  void FramesFor(std::chrono::milliseconds duration) {
    const Clock::time_point end = Clock::now() + duration;
    while (Clock::now() < end) Frame();
  }

 private:
  const Clock::duration tick_;
  Clock::time_point next_;
};

// What a sample does to the page: `show` turns the target red, `hide` blue again. `ready` runs
// once the page has loaded and readies it for the samples; false when it never answered.
struct Stimulus {
  const char* name;
  const char* page;
  bool (*ready)(Host& host);
  void (*show)();
  void (*hide)();
};

bool PointerReady(Host& host) {
  if (!host.FramesUntil(kReleased)) return false;
  QUORV_MouseMove(kProbeX, kProbeY, 0);
  return true;
}
void Press() { QUORV_MouseButton(kProbeX, kProbeY, QUORV_BUTTON_LEFT, 1, 0); }
void Release() { QUORV_MouseButton(kProbeX, kProbeY, QUORV_BUTTON_LEFT, 0, 0); }

// Compositions of one and two characters: every sample and its undoing are compositionupdates.
void ComposeOne() { QUORV_ViewImeSetComposition(QUORV_MainView(), "\xE3\x81\x8B", 1); }
void ComposeTwo() {
  QUORV_ViewImeSetComposition(QUORV_MainView(), "\xE3\x81\x8B\xE3\x81\xAA", 2);
}

// The page focuses its field as it loads; a composition given before the field has the focus is
// ignored, so the first is given again until the page shows it.
bool CompositionReady(Host& host) {
  Expect(kReleased);
  const Clock::time_point give_up = Clock::now() + kPatience;
  while (!watch.seen) {
    if (Clock::now() > give_up) return false;
    ComposeOne();
    host.FramesFor(std::chrono::milliseconds(100));
  }
  return true;
}

const Stimulus kStimuli[] = {
    {"press", QUORVANE_BENCH_INPUT_PAGE, &PointerReady, &Press, &Release},
    {"composition", QUORVANE_BENCH_COMPOSE_PAGE, &CompositionReady, &ComposeTwo, &ComposeOne},
};

struct Figures {
  double median = 0;
  double p90 = 0;
  double min = 0;
  double max = 0;
  std::size_t count = 0;
};

Figures Summarise(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  const auto at = [&](double q) {
    return samples[std::size_t(q * double(samples.size() - 1) + 0.5)];
  };
  return {at(0.5), at(0.9), samples.front(), samples.back(), samples.size()};
}

// Milliseconds from each stimulus to the first frame showing it; empty when the page never
// answered.
std::vector<double> Measure(const Stimulus& stimulus, int frame_rate, const HostLoop& loop,
                            int samples, std::minstd_rand& random) {
  setenv("QUORVANE_FRAME_RATE", std::to_string(frame_rate).c_str(), 1);
  QUORV_Initialize(stimulus.page, &Paint, kWidth, kHeight);
  Host host(loop.tick);
  std::vector<double> latencies;
  std::uniform_int_distribution<int> pause(kMinPauseMs, kMaxPauseMs);
  if (stimulus.ready(host)) {
    host.FramesFor(std::chrono::milliseconds(500));
    for (int i = 0; i < samples; ++i) {
      // At the start of a host frame, as a game forwards the input it just polled.
      Expect(kPressed);
      const Clock::time_point given = Clock::now();
      stimulus.show();
      const Clock::time_point give_up = given + kPatience;
      while (!watch.seen && Clock::now() < give_up) host.Frame();
      if (!watch.seen) break;
      latencies.push_back(
          std::chrono::duration<double, std::milli>(watch.seen_at - given).count());
      stimulus.hide();
      if (!host.FramesUntil(kReleased)) break;
      host.FramesFor(std::chrono::milliseconds(pause(random)));
    }
  }
  QUORV_Shutdown();
  if (int(latencies.size()) < samples) latencies.clear();
  return latencies;
}

std::string LoadAverage() {
  std::ifstream file("/proc/loadavg");
  std::string one, five, fifteen;
  file >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

int Usage() {
  std::fprintf(stderr,
               "usage: quorvane-bench-input [--samples N]\n"
               "  --samples  samples per configuration, default 40\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int samples = 40;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--samples") == 0 && i + 1 < argc) {
      samples = std::atoi(argv[++i]);
    } else {
      return Usage();
    }
  }
  if (samples < 1) return Usage();

  // The library writes a diagnostic line per paint on standard output; the figures go to the
  // standard output the program was started with, the diagnostics nowhere.
  std::fflush(stdout);
  FILE* out = fdopen(dup(STDOUT_FILENO), "w");
  const int null = open("/dev/null", O_WRONLY);
  if (!out || null < 0) return EXIT_FAILURE;
  dup2(null, STDOUT_FILENO);
  close(null);

  const HostLoop kLoops[] = {
      {"every 1 ms", std::chrono::milliseconds(1)},
      {"every 16.7 ms (60 Hz)", std::chrono::microseconds(16667)},
  };
  std::minstd_rand random(20240601);
  std::fprintf(out, "input to first frame showing it, %dx%d, %d samples each; load %s\n", kWidth,
               kHeight, samples, LoadAverage().c_str());
  std::fprintf(out, "%-12s %-5s %-22s %9s %9s %9s %9s %9s  %s\n", "input", "rate", "host pumps",
               "median", "p90", "min", "max", "goal", "met");
  int status = EXIT_SUCCESS;
  for (const Stimulus& stimulus : kStimuli) {
    for (const int rate : {30, 60}) {
      for (const HostLoop& loop : kLoops) {
        const std::vector<double> latencies = Measure(stimulus, rate, loop, samples, random);
        if (latencies.empty()) {
          std::fprintf(out, "%-12s %-5d %-22s the page did not answer\n", stimulus.name, rate,
                       loop.name);
          status = EXIT_FAILURE;
          continue;
        }
        const Figures figures = Summarise(latencies);
        const double goal = 1000.0 / rate + 5.0;
        std::fprintf(out,
                     "%-12s %-5d %-22s %6.1f ms %6.1f ms %6.1f ms %6.1f ms %6.1f ms"
                     "  median %s, p90 %s\n",
                     stimulus.name, rate, loop.name, figures.median, figures.p90, figures.min,
                     figures.max, goal, figures.median <= goal ? "yes" : "no",
                     figures.p90 <= goal ? "yes" : "no");
        std::fflush(out);
      }
    }
  }
  std::fprintf(out, "load %s\n", LoadAverage().c_str());
  std::fclose(out);
  return status;
}
