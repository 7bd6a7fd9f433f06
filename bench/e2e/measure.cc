#include "measure.h"

#include <thread>

#include "process_tree.h"

namespace bench {
namespace {

constexpr auto kFirstFrameTimeout = std::chrono::seconds(30);
// Long enough for the page to load and its animation to reach a steady pace.
constexpr auto kSettleTime = std::chrono::seconds(1);

// Both clients run under the same host loop: one pump per tick of `host_tick`.
template <class Done>
void PumpUntil(Client& client, Clock::duration host_tick, Done done) {
  Clock::time_point tick = Clock::now();
  while (!done()) {
    client.Pump();
    tick += host_tick;
    const Clock::time_point now = Clock::now();
    // A late tick starts a new schedule instead of pumping in a burst to catch up.
    if (tick < now) tick = now;
    std::this_thread::sleep_until(tick);
  }
}

double Milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

}  // namespace

bool Measure(StartFunction start, const ViewConfig& config, double seconds, int host_hz,
             Measurement& result) {
  const Clock::duration host_tick = Clock::duration(std::chrono::seconds(1)) / host_hz;
  FrameCounter counter;
  const Clock::time_point started = Clock::now();
  std::unique_ptr<Client> client = start(config, counter);

  const Clock::time_point give_up = started + kFirstFrameTimeout;
  PumpUntil(*client, host_tick, [&] { return counter.frames() > 0 || Clock::now() > give_up; });
  if (counter.frames() == 0) return false;
  result.first_paint_ms = Milliseconds(counter.first_frame() - started);
  if (seconds <= 0) return true;

  const Clock::time_point settled = Clock::now() + kSettleTime;
  PumpUntil(*client, host_tick, [&] { return Clock::now() >= settled; });

  const std::uint64_t frames_before = counter.frames();
  const CpuTime cpu_before = ReadCpuTime();
  const Clock::time_point window_start = Clock::now();
  const Clock::time_point window_end =
      window_start + std::chrono::duration_cast<Clock::duration>(
                         std::chrono::duration<double>(seconds));
  PumpUntil(*client, host_tick, [&] { return Clock::now() >= window_end; });
  const CpuTime cpu_after = ReadCpuTime();
  const double window_s = Milliseconds(Clock::now() - window_start) / 1000.0;
  const std::uint64_t frames = counter.frames() - frames_before;

  result.frames_per_second = double(frames) / window_s;
  if (frames) {
    result.cpu_ms_per_frame = (cpu_after.tree_ms - cpu_before.tree_ms) / double(frames);
    result.host_cpu_ms_per_frame = (cpu_after.host_ms - cpu_before.host_ms) / double(frames);
  }
  return true;
}

}  // namespace bench
