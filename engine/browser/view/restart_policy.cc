/*
 * Counts quick renderer failures since a load to choose the reload delay: failures one to three
 * wait 0, 500 and 1000 ms, and the fourth gives up.
 */
#include "restart_policy.h"

namespace engine {

void RestartPolicy::HostLoad(std::int64_t now_us) {
  load_started_us_ = now_us;
  failures_ = 0;
}

int RestartPolicy::RendererEnded(std::int64_t now_us) {
  if (now_us - load_started_us_ >= kSettledUs) failures_ = 0;
  ++failures_;
  if (failures_ > kMaxRestarts) return kGiveUp;
  return failures_ == 1 ? 0 : 500 << (failures_ - 2);
}

}  // namespace engine
