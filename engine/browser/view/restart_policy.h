// When a page whose web process ended is loaded again, and when that stops: a page that takes its
// renderer down at every load would otherwise be reloaded for ever.
#pragma once

#include <cstdint>

namespace engine {

class RestartPolicy {
 public:
  // A renderer that ends this long after its page's load began counts as a first failure again.
  static constexpr std::int64_t kSettledUs = 10'000'000;
  // Quick failures in a row that are restarted; the next one gives up.
  static constexpr int kMaxRestarts = 3;
  static constexpr int kGiveUp = -1;

  // The host loaded a page: its failures start afresh.
  void HostLoad(std::int64_t now_us);
  // The page was loaded again after a failure.
  void Restarted(std::int64_t now_us) { load_started_us_ = now_us; }
  // The renderer ended: milliseconds to wait before loading the page again (0, then doubling
  // from 500), or kGiveUp.
  int RendererEnded(std::int64_t now_us);

 private:
  std::int64_t load_started_us_ = 0;
  int failures_ = 0;
};

}  // namespace engine
