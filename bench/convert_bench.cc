// quorvane-bench: the per-frame pixel conversion of libQuorvane against a plain copy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "pixel_convert.h"

namespace {

constexpr int kSizes[][2] = {{1280, 720}, {1920, 1080}};
constexpr int kRepetitions = 9;
constexpr char kConvertName[] = "ConvertBgraToRgba";
constexpr char kMemcpyName[] = "Memcpy";
// Conversion with the changed region, as the frame callback runs it: frames that alternate
// between two versions differing in no pixel, in a 64x64 box, or in every pixel.
constexpr char kUnchangedName[] = "ChangesNone";
constexpr char kSmallChangeName[] = "ChangesSmallBox";
constexpr char kFullChangeName[] = "ChangesEverywhere";
constexpr int kBoxSide = 64;

// A frame with varied bytes, so that no kernel can profit from uniform data.
std::vector<std::uint8_t> MakeFrame(std::size_t bytes) {
  std::vector<std::uint8_t> frame(bytes);
  for (std::size_t i = 0; i < bytes; ++i) frame[i] = std::uint8_t(i * 2654435761u >> 13);
  return frame;
}

// Source and destination are made and touched once, outside the timed loop; every iteration
// writes into the same destination, as the library reuses its buffer from frame to frame.
template <class Copy>
void RunFrames(benchmark::State& state, std::size_t pixels, Copy copy) {
  const std::vector<std::uint8_t> source = MakeFrame(pixels * 4);
  std::vector<std::uint8_t> destination(pixels * 4, 0);
  for (auto _ : state) {
    copy(source.data(), destination.data(), pixels);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(pixels * 4));
}

void Convert(benchmark::State& state, std::size_t pixels) {
  RunFrames(state, pixels, [](const std::uint8_t* in, std::uint8_t* out, std::size_t count) {
    quorvane::ConvertBgraToRgba(in, out, count);
  });
}

// Alternates `first` and a copy of it changed by `change` as the incoming frame; the held frame is
// the previous one converted, so every iteration after the first compares against its pair.
template <class Change>
void Changes(benchmark::State& state, int width, int height, Change change) {
  const std::size_t pixels = std::size_t(width) * std::size_t(height);
  const std::vector<std::uint8_t> first = MakeFrame(pixels * 4);
  std::vector<std::uint8_t> second = first;
  change(second, width);
  std::vector<std::uint8_t> held(pixels * 4);
  quorvane::ConvertBgraToRgba(first.data(), held.data(), pixels);
  bool odd = true;
  for (auto _ : state) {
    const quorvane::PixelRect rect = quorvane::ConvertBgraToRgbaChanges(
        (odd ? second : first).data(), held.data(), width, height);
    benchmark::DoNotOptimize(rect);
    benchmark::ClobberMemory();
    odd = !odd;
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(pixels * 4));
}

void Unchanged(benchmark::State& state, int width, int height) {
  Changes(state, width, height, [](std::vector<std::uint8_t>&, int) {});
}

void SmallChange(benchmark::State& state, int width, int height) {
  Changes(state, width, height, [](std::vector<std::uint8_t>& frame, int row_pixels) {
    for (int y = 100; y < 100 + kBoxSide; ++y) {
      for (int x = 200; x < 200 + kBoxSide; ++x) frame[(std::size_t(y) * row_pixels + x) * 4] ^= 0xFF;
    }
  });
}

void FullChange(benchmark::State& state, int width, int height) {
  Changes(state, width, height, [](std::vector<std::uint8_t>& frame, int) {
    for (std::size_t i = 0; i < frame.size(); i += 4) frame[i] ^= 0xFF;
  });
}

void Memcpy(benchmark::State& state, std::size_t pixels) {
  RunFrames(state, pixels, [](const std::uint8_t* in, std::uint8_t* out, std::size_t count) {
    std::memcpy(out, in, count * 4);
  });
}

void RegisterFrameSizes() {
  for (const auto& size : kSizes) {
    const std::size_t pixels = std::size_t(size[0]) * std::size_t(size[1]);
    const std::string suffix = "/" + std::to_string(size[0]) + "x" + std::to_string(size[1]);
    for (const auto& [name, function] : {std::pair{kConvertName, &Convert},
                                         std::pair{kMemcpyName, &Memcpy}}) {
      benchmark::RegisterBenchmark((name + suffix).c_str(), function, pixels)
          ->Repetitions(kRepetitions)
          ->DisplayAggregatesOnly(true);
    }
    for (const auto& [name, function] : {std::pair{kUnchangedName, &Unchanged},
                                         std::pair{kSmallChangeName, &SmallChange},
                                         std::pair{kFullChangeName, &FullChange}}) {
      benchmark::RegisterBenchmark((name + suffix).c_str(), function, size[0], size[1])
          ->Repetitions(kRepetitions)
          ->DisplayAggregatesOnly(true);
    }
  }
}

// Prints the usual table, then each operation's time over the copy's for each frame size.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // The median of the repetitions when there is one, else the single run.
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.error_occurred || (run.run_type == Run::RT_Aggregate && !median)) continue;
      const std::string& name = run.run_name.function_name;
      const std::size_t slash = name.find('/');
      // CPU time, since time the machine gives to other work is no part of either operation.
      times_[name.substr(slash + 1)][name.substr(0, slash)] = run.GetAdjustedCPUTime();
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::ostream& out = GetOutputStream();
    out << "\nover memcpy, median CPU time per frame (goals: conversion at most 1.10, with the "
           "changed region at most 1.20)\n";
    for (const auto& [size, times] : times_) {
      const auto copy = times.find(kMemcpyName);
      if (copy == times.end() || copy->second <= 0) continue;
      for (const auto& [operation, time] : times) {
        if (operation == kMemcpyName) continue;
        char line[128];
        std::snprintf(line, sizeof line, "  %-12s %-20s %.2fx\n", size.c_str(), operation.c_str(),
                      time / copy->second);
        out << line;
      }
    }
  }

 private:
  // Per frame size, per operation: time per frame.
  std::map<std::string, std::map<std::string, double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
  // Repetitions of conversion and copy run in random turns, so that the machine's load, shared
  // with other work, falls on both alike; a later flag on the command line overrides this.
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
#if defined(__x86_64__) || defined(__i386__)
  // The library picks its kernel from these at run time; show which one ran.
  __builtin_cpu_init();
  benchmark::AddCustomContext(
      "pixel kernel", __builtin_cpu_supports("avx2")    ? "avx2"
                      : __builtin_cpu_supports("ssse3") ? "ssse3"
                                                        : "portable");
#endif
  RegisterFrameSizes();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
