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
  }
}

// Prints the usual table, then conversion time over copy time for each frame size.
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
      auto& times = times_[name.substr(slash + 1)];
      // CPU time, since time the machine gives to other work is no part of either operation.
      (name.compare(0, slash, kMemcpyName) == 0 ? times.second : times.first) =
          run.GetAdjustedCPUTime();
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::ostream& out = GetOutputStream();
    out << "\nconversion / memcpy, median CPU time per frame (goal: at most 1.10)\n";
    for (const auto& [size, times] : times_) {
      if (times.first <= 0 || times.second <= 0) continue;
      char line[96];
      std::snprintf(line, sizeof line, "  %-12s %.2fx\n", size.c_str(), times.first / times.second);
      out << line;
    }
  }

 private:
  // Per frame size: (conversion, memcpy) time per frame.
  std::map<std::string, std::pair<double, double>> times_;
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
