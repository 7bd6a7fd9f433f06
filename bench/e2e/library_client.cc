// The page through libQuorvane, driven as a host drives it: the five functions and a callback.
#include "client.h"
#include "quorvane.h"

namespace bench {
namespace {

// The paint callback carries no user data, so the one running client's counter lives here.
FrameCounter* running_counter = nullptr;

void Paint(const void* rgba) {
  if (rgba) running_counter->Add();
}

class LibraryClient : public Client {
 public:
  LibraryClient(const ViewConfig& config, FrameCounter& counter) {
    running_counter = &counter;
    QUORV_Initialize(config.url.c_str(), &Paint, config.width, config.height);
  }

  ~LibraryClient() override {
    QUORV_Shutdown();
    running_counter = nullptr;
  }

  void Pump() override { QUORV_Update(); }
};

}  // namespace

std::unique_ptr<Client> StartLibraryClient(const ViewConfig& config, FrameCounter& counter) {
  return std::make_unique<LibraryClient>(config, counter);
}

}  // namespace bench
