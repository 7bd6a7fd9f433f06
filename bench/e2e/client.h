// The two measured ways of showing a page off screen: WPE driven directly, and libQuorvane.
#pragma once

#include <memory>
#include <string>

#include "frame_counter.h"

namespace bench {

// libQuorvane's paint rate when the process has no QUORVANE_FRAME_RATE.
constexpr int kLibraryDefaultFrameRate = 30;

struct ViewConfig {
  std::string url;
  int width = 0;
  int height = 0;
  int frame_rate = 0;  // frames per second the client acknowledges at most
};

// A started client; destroying it stops it and waits for the engine's processes to go.
class Client {
 public:
  virtual ~Client() = default;
  // One turn of the host's loop: the engine work that is ready, without blocking.
  virtual void Pump() = 0;
};

// WPE's fdo backend in shared-memory mode and nothing else, paced at `frame_rate`.
std::unique_ptr<Client> StartBareClient(const ViewConfig& config, FrameCounter& counter);

// The same page through libQuorvane's five functions. Its frame rate is the library's own
// setting (QUORVANE_FRAME_RATE in the environment), not `frame_rate`.
std::unique_ptr<Client> StartLibraryClient(const ViewConfig& config, FrameCounter& counter);
// The same with a frame callback (QUORV_SetFrameCallback) and no paint callback.
std::unique_ptr<Client> StartFrameCallbackClient(const ViewConfig& config, FrameCounter& counter);

}  // namespace bench
