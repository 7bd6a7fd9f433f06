// Messages to one view's renderer, sent in the order they were asked for. Up to
// kInlineBytesPerPump of out-of-line text a pump is written at once, on the caller's thread;
// beyond that, a message's texts are copied once there, its memory files written on a worker
// thread and the message sent by a later pump (writing megabytes into new memory files takes tens
// of milliseconds here, which the host's frame must not pay). The messages asked for after it wait
// for it.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "message_codec.h"
#include "worker_thread.h"

namespace engine {

class RendererSends {
 public:
  using Send = std::function<void(const char* name, GVariant* parameters, GUnixFDList* files)>;
  static constexpr std::size_t kInlineBytesPerPump = 1024 * 1024;

  explicit RendererSends(Send send);
  // Messages not sent yet are dropped; waits for the one being written.
  ~RendererSends();
  RendererSends(const RendererSends&) = delete;
  RendererSends& operator=(const RendererSends&) = delete;

  // Sends `values` as a message named `name`, now or from a later SendWritten; false, with
  // `error`, when they are over the bounds of a message.
  bool Queue(const std::string& name, const std::vector<MessageValue>& values, std::string& error);
  // Sends, in order, the messages at the front that are ready; once a pump, which starts the next
  // pump's allowance of text written at once.
  void SendWritten();

 private:
  struct Outgoing;
  void SendOne(Outgoing& outgoing);

  const Send send_;
  std::deque<std::shared_ptr<Outgoing>> waiting_;  // in the order asked for
  std::size_t inline_bytes_left_ = kInlineBytesPerPump;
  WorkerThread writer_;
};

}  // namespace engine
