/*
 * Decodes renderer messages either at once or on the worker, and hands them to the handler in the
 * order they arrived. Receive spends the current pump's inline byte allowance; a message beyond it
 * is queued and decoded by reader_. HandOnRead, called once a pump, resets the allowance and hands
 * on the read messages at the front of the queue. Waiting is shared with the worker's job, so it
 * stays alive while a decode runs.
 */
#include "renderer_messages.h"

#include <atomic>

#include "log.h"

namespace engine {

// A message in its turn: decoded at once, or by the worker while `read` is false.
struct RendererMessages::Waiting {
  // The parameters are referenced so they outlive the signal that delivered them; a null name
  // becomes empty.
  Waiting(const char* message_name, GVariant* message_parameters, MessageFiles message_files)
      : name(message_name ? message_name : ""),
        parameters(message_parameters ? g_variant_ref(message_parameters) : nullptr),
        files(std::move(message_files)) {}
  ~Waiting() {
    if (parameters) g_variant_unref(parameters);
  }
  Waiting(const Waiting&) = delete;
  Waiting& operator=(const Waiting&) = delete;

  void Decode() { message = DecodeMessage(name.c_str(), parameters, files, error); }

  const std::string name;
  GVariant* const parameters;
  const MessageFiles files;
  CefRefPtr<CefProcessMessage> message;  // null when refused, with `error`
  std::string error;
  std::atomic<bool> read{false};
};

RendererMessages::RendererMessages(Handler handler) : handler_(std::move(handler)) {}

RendererMessages::~RendererMessages() = default;

void RendererMessages::Receive(const char* name, GVariant* parameters, MessageFiles files) {
  // A message with no files has no out-of-line text, so it counts zero bytes and is always decoded
  // here.
  const std::size_t bytes = files.size() > 0 ? OutOfLineBytes(parameters) : 0;
  auto waiting = std::make_shared<Waiting>(name, parameters, std::move(files));
  // With 800 KB left, a 300 KB message is read here and leaves 500 KB; a 600 KB message after it
  // goes to the worker.
  if (bytes <= inline_bytes_left_) {
    inline_bytes_left_ -= bytes;
    waiting->Decode();
    // It is handed on now only when nothing waits before it; otherwise it is marked read and
    // queued behind, which keeps the order.
    if (waiting_.empty()) {
      HandOn(*waiting);
      return;
    }
    waiting->read = true;
    waiting_.push_back(std::move(waiting));
    return;
  }
  waiting_.push_back(waiting);
  // The job holds its own reference, so dropping the queue does not free a message while it is
  // being decoded.
  reader_.Run([waiting] {
    waiting->Decode();
    // This release store pairs with the acquire load in HandOnRead, so the decoded message and
    // error are visible there.
    waiting->read.store(true, std::memory_order_release);
  });
}

void RendererMessages::HandOnRead() {
  inline_bytes_left_ = kInlineBytesPerPump;
  // The loop stops at the first unread message, so later ones wait behind it even when they are
  // already read.
  while (!waiting_.empty() && waiting_.front()->read.load(std::memory_order_acquire)) {
    const std::shared_ptr<Waiting> next = std::move(waiting_.front());
    waiting_.pop_front();
    HandOn(*next);
  }
}

void RendererMessages::DropWaiting() {
  waiting_.clear();
  // Jobs not yet started are dropped; a decode already running finishes on its own reference, and
  // its result is discarded.
  reader_.DropWaiting();
}

void RendererMessages::HandOn(const Waiting& read) {
  if (read.message) {
    handler_(read.message);
  } else {
    Log("process message from the renderer dropped: %s", read.error.c_str());
  }
}

}  // namespace engine
