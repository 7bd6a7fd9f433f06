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

// A frame with varied bytes, so that no kernel can profit from uniform data.
std::vector<std::uint8_t> MakeFrame(std::size_t bytes) {
  std::vector<std::uint8_t> frame(bytes);
  for (std::size_t i = 0; i < bytes; ++i) frame[i] = std::uint8_t(i * 2654435761u >> 13);
  return frame;
}

// Source and destination are made and touched once, outside the timed loop; every iteration
// writes into the same destination, as the library reuses its buffer from frame to frame.
template <class Copy>
void RunFrames(benchmark::State& state, Copy copy) {
  const std::size_t pixels = std::size_t(state.range(0)) * std::size_t(state.range(1));
  const std::vector<std::uint8_t> source = MakeFrame(pixels * 4);
  std::vector<std::uint8_t> destination(pixels * 4, 0);
  for (auto _ : state) {
    copy(source.data(), destination.data(), pixels);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(pixels * 4));
}

void BM_ConvertBgraToRgba(benchmark::State& state) {
  RunFrames(state, [](const std::uint8_t* in, std::uint8_t* out, std::size_t pixels) {
    quorvane::ConvertBgraToRgba(in, out, pixels);
  });
}

void BM_Memcpy(benchmark::State& state) {
  RunFrames(state, [](const std::uint8_t* in, std::uint8_t* out, std::size_t pixels) {
    std::memcpy(out, in, pixels * 4);
  });
}

void FrameSizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"width", "height"});
  for (const auto& size : kSizes) benchmark->Args({size[0], size[1]});
}

BENCHMARK(BM_ConvertBgraToRgba)->Apply(FrameSizes);
BENCHMARK(BM_Memcpy)->Apply(FrameSizes);

// Prints the usual table, then conversion time over copy time for each frame size.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      const std::string family = run.run_name.function_name;
      auto& times = times_[run.run_name.args];
      (family == "BM_Memcpy" ? times.second : times.first) = run.GetAdjustedRealTime();
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::ostream& out = GetOutputStream();
    out << "\nconversion time / memcpy time (goal: at most 1.10)\n";
    for (const auto& [size, times] : times_) {
      if (times.first <= 0 || times.second <= 0) continue;
      char line[96];
      std::snprintf(line, sizeof line, "  %-26s %.2fx\n", size.c_str(), times.first / times.second);
      out << line;
    }
  }

 private:
  // Per frame size: (conversion, memcpy) time per frame.
  std::map<std::string, std::pair<double, double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
#if defined(__x86_64__) || defined(__i386__)
  // The library picks its kernel from these at run time; show which one ran.
  __builtin_cpu_init();
  benchmark::AddCustomContext(
      "pixel kernel", __builtin_cpu_supports("avx2")    ? "avx2"
                      : __builtin_cpu_supports("ssse3") ? "ssse3"
                                                        : "portable");
#endif
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
