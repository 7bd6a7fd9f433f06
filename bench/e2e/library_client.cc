// The page through libQuorvane, driven as a host drives it: the five functions and a paint
// callback, or a frame callback and no paint callback.
#include "client.h"
#include "quorvane.h"

namespace bench {
namespace {

// The paint callback carries no user data, so the one running client's counter lives here.
FrameCounter* running_counter = nullptr;

void Paint(const void* rgba) {
  if (rgba) running_counter->Add();
}

void TakeFrame(const QUORV_Frame* frame, void*) {
  if (frame->pixels) running_counter->Add();
}

class LibraryClient : public Client {
 public:
  LibraryClient(const ViewConfig& config, FrameCounter& counter, bool frame_callback) {
    running_counter = &counter;
    if (frame_callback) QUORV_SetFrameCallback(&TakeFrame, nullptr);
    QUORV_Initialize(config.url.c_str(), frame_callback ? nullptr : &Paint, config.width,
                     config.height);
  }

  ~LibraryClient() override {
    QUORV_Shutdown();
    QUORV_SetFrameCallback(nullptr, nullptr);
    running_counter = nullptr;
  }

  void Pump() override { QUORV_Update(); }
};

}  // namespace

std::unique_ptr<Client> StartLibraryClient(const ViewConfig& config, FrameCounter& counter) {
  return std::make_unique<LibraryClient>(config, counter, false);
}

std::unique_ptr<Client> StartFrameCallbackClient(const ViewConfig& config, FrameCounter& counter) {
  return std::make_unique<LibraryClient>(config, counter, true);
}

}  // namespace bench
