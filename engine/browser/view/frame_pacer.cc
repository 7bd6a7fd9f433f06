#include "frame_pacer.h"

#include <algorithm>

namespace engine {
namespace {

struct PacerSource {
  GSource source;
  FramePacer* pacer;
};

}  // namespace

FramePacer::FramePacer(int frames_per_second, std::function<void()> acknowledge)
    : interval_us_(G_USEC_PER_SEC / frames_per_second), acknowledge_(std::move(acknowledge)) {
  static GSourceFuncs funcs = {nullptr, nullptr, &FramePacer::Dispatch, nullptr, nullptr, nullptr};
  timer_ = g_source_new(&funcs, sizeof(PacerSource));
  reinterpret_cast<PacerSource*>(timer_)->pacer = this;
  g_source_set_name(timer_, "quorvane frame pacer");
  g_source_attach(timer_, g_main_context_get_thread_default());
}

FramePacer::~FramePacer() {
  g_source_destroy(timer_);
  g_source_unref(timer_);
}

// A host that pumps once per display frame pumps a little before or after each due time; taking
// "a little before" as due keeps such a host from losing every other frame. The schedule, not the
// moment of acknowledgement, sets the next due time, so the average rate stays capped.
void FramePacer::FrameTaken() {
  const std::int64_t now = g_get_monotonic_time();
  const std::int64_t due = last_due_us_ + interval_us_ - interval_us_ / 4;
  if (now >= due) {
    Acknowledge(now);
  } else {
    g_source_set_ready_time(timer_, due);
  }
}

gboolean FramePacer::Dispatch(GSource* source, GSourceFunc, gpointer) {
  FramePacer* pacer = reinterpret_cast<PacerSource*>(source)->pacer;
  g_source_set_ready_time(source, -1);
  pacer->Acknowledge(g_get_monotonic_time());
  return G_SOURCE_CONTINUE;
}

void FramePacer::Acknowledge(std::int64_t now) {
  // Keep the cadence of the schedule when the host pumps a little late; restart it after a pause.
  const std::int64_t due = last_due_us_ + interval_us_;
  last_due_us_ = (now - due < interval_us_) ? std::max(due, now - interval_us_ / 2) : now;
  acknowledge_();
}

}  // namespace engine
