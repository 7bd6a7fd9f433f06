// The process messages of one view's renderer, decoded and handed on in the order they came. Up to
// kInlineBytesPerPump of out-of-line text a pump is read at once, on the host's thread (a
// megabyte costs it a fraction of a millisecond, where the worker's turn would cost a pump);
// beyond that, a message's texts (megabytes a page sent) are read and checked on a worker thread
// of the view's own and the message handed on by a later pump, the messages after it waiting for
// it. The worker shares nothing with the engine's main loop: its results are picked up, not
// posted, so it never waits for a host that pumps without pause.
#pragma once

#include <deque>
#include <functional>
#include <memory>

#include "cef_process_message.h"
#include "message_codec.h"
#include "worker_thread.h"

namespace engine {

class RendererMessages {
 public:
  using Handler = std::function<void(CefRefPtr<CefProcessMessage>)>;
  static constexpr std::size_t kInlineBytesPerPump = 1024 * 1024;

  explicit RendererMessages(Handler handler);
  // Messages still being read are dropped; waits for the one being read.
  ~RendererMessages();
  RendererMessages(const RendererMessages&) = delete;
  RendererMessages& operator=(const RendererMessages&) = delete;

  // A message from the renderer, its descriptors already taken. The handler runs now when
  // nothing waits before it, else from HandOnRead once its turn comes. A message the codec
  // refuses is logged and dropped.
  void Receive(const char* name, GVariant* parameters, MessageFiles files);
  // Hands on, in order, the messages at the front that are read; once a pump, which starts the
  // next pump's allowance of text read at once.
  void HandOnRead();
  // Drops every message received and not yet handed on: the page that sent them went.
  void DropWaiting();

 private:
  struct Waiting;
  void HandOn(const Waiting& read);

  const Handler handler_;
  std::deque<std::shared_ptr<Waiting>> waiting_;  // in the order they came
  std::size_t inline_bytes_left_ = kInlineBytesPerPump;
  WorkerThread reader_;
};

}  // namespace engine
