// Paces frame acknowledgements: the engine draws the next frame only after it is acknowledged,
// so acknowledging no faster than the frame rate caps paints and leaves an idle page idle.
#pragma once

#include <glib.h>

#include <cstdint>
#include <functional>

namespace engine {

class FramePacer {
 public:
  // `acknowledge` runs from the thread-default main context at construction, at most `frames_per_second` times a second.
  FramePacer(int frames_per_second, std::function<void()> acknowledge);
  ~FramePacer();
  FramePacer(const FramePacer&) = delete;
  FramePacer& operator=(const FramePacer&) = delete;

  // A frame was taken: acknowledge it now, or when the frame interval since the last one is over.
  void FrameTaken();

 private:
  static gboolean Dispatch(GSource* source, GSourceFunc, gpointer);
  void Acknowledge(std::int64_t now);

  const std::int64_t interval_us_;
  const std::function<void()> acknowledge_;
  std::int64_t last_due_us_ = 0;
  GSource* timer_;
};

}  // namespace engine
