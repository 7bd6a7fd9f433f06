/*
 * Decodes one renderer's process messages and hands them to the handler in the order they came. A
 * message without files is decoded on the calling thread and handed on at once if nothing waits
 * before it. A message with files goes both into `waiting_`, which keeps the order, and into
 * `to_read_` for a worker thread, started at the first such message, which decodes it and marks it
 * read. HandOnRead, on the calling thread, hands on read messages from the front of `waiting_`.
 * The destructor stops and joins the worker.
 */
#include "renderer_messages.h"

#include <atomic>

#include "log.h"

namespace engine {

// A message in its turn: decoded at once, or by the worker while `read` is false.
struct RendererMessages::Waiting {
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
  // Stored with release after Decode and loaded with acquire in HandOnRead, so the reader sees the
  // decoded message and error whole.
  std::atomic<bool> read{false};
};

RendererMessages::RendererMessages(Handler handler) : handler_(std::move(handler)) {}

RendererMessages::~RendererMessages() {
  if (!worker_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    // Messages not yet decoded are abandoned; one mid-decode finishes, then the worker sees
    // `stopping_` and returns.
    to_read_.clear();
  }
  wake_.notify_one();
  worker_.join();
}

void RendererMessages::Receive(const char* name, GVariant* parameters, MessageFiles files) {
  const bool out_of_line = files.size() > 0;
  auto waiting = std::make_shared<Waiting>(name, parameters, std::move(files));
  if (!out_of_line) {
    waiting->Decode();
    // Something waits before it: it is queued already read, to be handed on in its turn.
    if (waiting_.empty()) {
      HandOn(*waiting);
      return;
    }
    waiting->read = true;
    waiting_.push_back(std::move(waiting));
    return;
  }
  // Shared by both queues, so a message dropped from `waiting_` stays alive while the worker
  // decodes it.
  waiting_.push_back(waiting);
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    to_read_.push_back(std::move(waiting));
  }
  if (!worker_.joinable()) worker_ = std::thread([this] { ReadInTurn(); });
  wake_.notify_one();
}

void RendererMessages::ReadInTurn() {
  for (;;) {
    std::shared_ptr<Waiting> next;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !to_read_.empty(); });
      // Stopping wins over messages still queued.
      if (stopping_) return;
      next = std::move(to_read_.front());
      to_read_.pop_front();
    }
    next->Decode();
    next->read.store(true, std::memory_order_release);
  }
}

void RendererMessages::HandOnRead() {
  // Stops at the first unread message, so later ones, even if read, wait and keep their order.
  while (!waiting_.empty() && waiting_.front()->read.load(std::memory_order_acquire)) {
    const std::shared_ptr<Waiting> next = std::move(waiting_.front());
    waiting_.pop_front();
    HandOn(*next);
  }
}

void RendererMessages::DropWaiting() {
  waiting_.clear();
  const std::lock_guard<std::mutex> lock(mutex_);
  to_read_.clear();
}

void RendererMessages::HandOn(const Waiting& read) {
  if (read.message) {
    handler_(read.message);
  } else {
    Log("process message from the renderer dropped: %s", read.error.c_str());
  }
}

}  // namespace engine
