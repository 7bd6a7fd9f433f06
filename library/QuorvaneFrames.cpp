// Frames for real hosts: frames with their size and changed region, the view's background and
// scale, and the options of the next start.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "QuorvaneAudio.h"
#include "engine_frames.h"
#include "engine_thread.h"
#include "engine_views.h"
#include "pixel_convert.h"
#include "quorvane.h"

namespace {

// The host's frame callback and the last frame it was handed, converted: the next frame's
// changed region is found against it, and only what changed is written.
class FrameForwarder {
 public:
  FrameForwarder(QUORV_FrameCallback callback, void* user) : callback_(callback), user_(user) {}

  // Converts the engine's BGRA frame into the kept RGBA buffer and calls the host with the region
  // that differs from the previous frame; a frame identical to the last one reaches no callback.
  void Forward(const engine::FramePixels& frame) {
    // Four bytes a pixel: an 800 by 600 frame needs 1,920,000 bytes.
    const std::size_t bytes = std::size_t(frame.width) * std::size_t(frame.height) * 4;
    quorvane::PixelRect changed;
    // width_ and height_ start at zero, so the first frame with a size takes this branch and is
    // delivered whole.
    if (frame.width != width_ || frame.height != height_) {
      // A new size: the whole frame.
      quorvane::FitFrameBuffer(rgba_, bytes);
      quorvane::ConvertBgraToRgba(frame.bgra, rgba_.data(), bytes / 4);
      width_ = frame.width;
      height_ = frame.height;
      changed = quorvane::PixelRect{0, 0, width_, height_};
    } else {
      // Compares against the previous converted frame still held in rgba_ and writes only the
      // pixels that differ; a zero width means no pixel changed.
      changed = quorvane::ConvertBgraToRgbaChanges(frame.bgra, rgba_.data(), width_, height_);
      if (changed.width == 0) return;
    }
    // The row stride is the packed width in bytes, for example 3200 for an 800-pixel row.
    const QUORV_Frame delivered = {rgba_.data(), width_,         height_,         width_ * 4,
                                   changed.x,    changed.y,      changed.width,   changed.height,
                                   1};
    // delivered lives on this stack frame, so its address is only good for the length of the call.
    callback_(&delivered, user_);
  }

 private:
  const QUORV_FrameCallback callback_;
  void* const user_;
  // Holds the last delivered frame in RGBA, which is the reference for the next frame's changed
  // region.
  std::vector<std::uint8_t> rgba_;
  // The size of the frame in rgba_, zero until the first frame arrives.
  int width_ = 0;
  int height_ = 0;
};

}  // namespace

// A null callback removes the main handler rather than installing one that does nothing.
void QUORV_SetFrameCallback(QUORV_FrameCallback callback, void* user) {
  if (!engine::ClaimEngineThread("QUORV_SetFrameCallback")) return;
  if (!callback) {
    engine::SetFrameHandler(nullptr);
    return;
  }
  // Shared so that every copy of the handler the engine keeps works on one buffer and one last
  // frame.
  auto forwarder = std::make_shared<FrameForwarder>(callback, user);
  engine::SetFrameHandler(
      [forwarder](const engine::FramePixels& frame) { forwarder->Forward(frame); });
}

// Each call makes a fresh forwarder, so the first frame after a new callback goes to the host
// whole.
void QUORV_ViewSetFrameCallback(int32_t view, QUORV_FrameCallback callback, void* user) {
  if (!engine::OnEngineThread("QUORV_ViewSetFrameCallback")) return;
  if (!callback) {
    engine::SetViewFrameHandler(view, nullptr);
    return;
  }
  auto forwarder = std::make_shared<FrameForwarder>(callback, user);
  engine::SetViewFrameHandler(
      view, [forwarder](const engine::FramePixels& frame) { forwarder->Forward(frame); });
}

// Like the other main-view setters, this claims the engine thread, so it can be the first call the
// host makes.
void QUORV_SetBackgroundColor(uint32_t rgba) {
  if (!engine::ClaimEngineThread("QUORV_SetBackgroundColor")) return;
  engine::SetViewBackground(rgba);
}

void QUORV_SetScale(double scale) {
  if (!engine::ClaimEngineThread("QUORV_SetScale")) return;
  engine::SetViewScale(scale);
}

void QUORV_ViewSetBackgroundColor(int32_t view, uint32_t rgba) {
  if (!engine::OnEngineThread("QUORV_ViewSetBackgroundColor")) return;
  engine::SetViewBackground(view, rgba);
}

void QUORV_ViewSetScale(int32_t view, double scale) {
  if (!engine::OnEngineThread("QUORV_ViewSetScale")) return;
  engine::SetViewScale(view, scale);
}

// Returns 0 on the wrong thread or when the name or value is null, otherwise 1 when the option was
// taken.
int32_t QUORV_SetOption(const char* name, const char* value) {
  if (!engine::ClaimEngineThread("QUORV_SetOption") || !name || !value) return 0;
  // "audio-format" is handled by the library's own audio; every other name goes to the engine.
  if (std::strcmp(name, "audio-format") == 0) return quorvane::SetSoundFormat(value) ? 1 : 0;
  return engine::SetEngineOption(name, value) ? 1 : 0;
}
