// From a page's play() (or an oscillator's start()) to the first packet of that sound at the host,
// through the exported calls. bench/pages/sound.html holds a 0.3 s WAV in an <audio> element and
// a running AudioContext; the host makes the page play with QUORV_EvaluateScript and times from
// just before that call to the first audio callback whose samples are loud (the context's
// stream of silence does not count). 20 tries each, a pause of 0.6 to 1 s between them (drawn
// from a fixed seed) so that tries fall at every phase of the web process's own timers; on a
// still page and on one that repaints every frame, with a host that pumps every millisecond.
// Prints median and p90 in milliseconds and the goal: under 100 ms.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "load_averages.h"
#include "quorvane.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTries = 20;
constexpr int kLoud = 1000;

struct Listening {
  bool ready = false;
  bool heard = false;
  Clock::time_point first_loud;
};
Listening listening;

void Event(int32_t type, int64_t, const char* text, void*) {
  if (type == QUORV_EVENT_CONSOLE && std::string(text) == "ready") listening.ready = true;
}

void Audio(const int16_t* samples, int32_t frames, int32_t channels, int32_t, void*) {
  if (listening.heard) return;
  for (int32_t i = 0; i < frames * channels; ++i) {
    if (std::abs(samples[i]) >= kLoud) {
      listening.heard = true;
      listening.first_loud = Clock::now();
      return;
    }
  }
}

bool PumpUntil(bool (*done)(), std::chrono::milliseconds timeout) {
  const Clock::time_point give_up = Clock::now() + timeout;
  while (!done() && Clock::now() < give_up) {
    QUORV_Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

void PumpFor(std::chrono::milliseconds duration) {
  const Clock::time_point end = Clock::now() + duration;
  while (Clock::now() < end) {
    QUORV_Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  return values[std::size_t(fraction * double(values.size() - 1) + 0.5)];
}

}  // namespace

int main() {
  const struct {
    const char* sound;
    const char* page;
    const char* script;
    const char* page_name;
  } kConfigs[] = {{"<audio> play()", "", "playElement()", "still"},
                  {"<audio> play()", "#context", "playElement()", "still, context"},
                  {"oscillator start()", "#context", "startTone()", "still, context"},
                  {"<audio> play()", "#animated", "playElement()", "animated"},
                  {"oscillator start()", "#animated,context", "startTone()", "animated, context"}};
  std::printf("load averages before: %s\n", LoadAverages().c_str());
  std::printf("%-20s %-18s %6s %10s %10s %10s  %s\n", "sound", "page", "tries", "median ms",
              "p90 ms", "max ms", "goal (under 100 ms)");
  QUORV_SetEventCallback(&Event, nullptr);
  QUORV_SetAudioCallback(&Audio, nullptr);
  std::mt19937 pauses(14);
  for (const auto& config : kConfigs) {
    listening = Listening{};
    const std::string page = std::string(QUORVANE_SOUND_PAGE) + config.page;
    QUORV_Initialize(page.c_str(), nullptr, 320, 240);
    std::vector<double> latencies;
    if (PumpUntil([] { return listening.ready; }, std::chrono::seconds(60))) {
      for (int i = 0; i < kTries; ++i) {
        PumpFor(std::chrono::milliseconds(600 + pauses() % 400));
        listening.heard = false;
        const Clock::time_point asked = Clock::now();
        QUORV_EvaluateScript(config.script);
        if (!PumpUntil([] { return listening.heard; }, std::chrono::seconds(10))) continue;
        latencies.push_back(
            std::chrono::duration<double, std::milli>(listening.first_loud - asked).count());
        // The rest of the sound, so that the next try starts in silence.
        PumpFor(std::chrono::milliseconds(600));
      }
    }
    QUORV_Shutdown();
    const char* page_name = config.page_name;
    if (latencies.empty()) {
      std::printf("%-20s %-18s %6d %10s %10s %10s  no sound heard\n", config.sound, page_name, 0,
                  "-", "-", "-");
      continue;
    }
    const double median = Percentile(latencies, 0.5);
    const double p90 = Percentile(latencies, 0.9);
    const double most = *std::max_element(latencies.begin(), latencies.end());
    std::printf("%-20s %-18s %6zu %10.1f %10.1f %10.1f  %s\n", config.sound, page_name,
                latencies.size(), median, p90, most, median < 100 && p90 < 100 ? "met" : "missed");
  }
  std::printf("load averages after: %s\n", LoadAverages().c_str());
  return 0;
}
