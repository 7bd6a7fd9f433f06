#include "renderer_messages.h"

#include <gio/gio.h>

#include "log.h"

namespace engine {

// A message in its turn: decoded at once, or by a worker thread while `read` is false.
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
  bool read = false;
};

struct RendererMessages::Queue {
  explicit Queue(Handler on_message) : handler(std::move(on_message)) {}

  // Hands on the read messages at the front, in order.
  void HandOnRead() {
    while (!waiting.empty() && waiting.front()->read) {
      const std::shared_ptr<Waiting> next = std::move(waiting.front());
      waiting.pop_front();
      HandOn(*next);
    }
  }
  void HandOn(const Waiting& read) {
    if (read.message) {
      handler(read.message);
    } else {
      Log("process message from the renderer dropped: %s", read.error.c_str());
    }
  }

  const Handler handler;
  std::deque<std::shared_ptr<Waiting>> waiting;
};

RendererMessages::RendererMessages(Handler handler)
    : queue_(std::make_shared<Queue>(std::move(handler))) {}

RendererMessages::~RendererMessages() = default;

void RendererMessages::Receive(const char* name, GVariant* parameters, MessageFiles files) {
  const bool out_of_line = files.size() > 0;
  auto waiting = std::make_shared<Waiting>(name, parameters, std::move(files));
  const std::shared_ptr<Queue> queue = queue_;  // a handler may let go of this object
  if (!out_of_line) {
    waiting->Decode();
    waiting->read = true;
    if (queue->waiting.empty()) {
      queue->HandOn(*waiting);
      return;
    }
  }
  queue->waiting.push_back(waiting);
  if (!out_of_line) return;
  // The task's result comes back to the thread-default main context, the engine's.
  GTask* task = g_task_new(nullptr, nullptr, &RendererMessages::Done,
                           new std::weak_ptr<Queue>(queue));
  g_task_set_task_data(task, new std::shared_ptr<Waiting>(std::move(waiting)), [](gpointer data) {
    delete static_cast<std::shared_ptr<Waiting>*>(data);
  });
  g_task_run_in_thread(task, &RendererMessages::Read);
  g_object_unref(task);
}

void RendererMessages::DropWaiting() { queue_->waiting.clear(); }

void RendererMessages::Read(GTask* task, gpointer, gpointer data, GCancellable*) {
  (*static_cast<std::shared_ptr<Waiting>*>(data))->Decode();
  g_task_return_boolean(task, TRUE);
}

void RendererMessages::Done(GObject*, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<std::weak_ptr<Queue>> queue_link(static_cast<std::weak_ptr<Queue>*>(data));
  const auto& waiting =
      *static_cast<std::shared_ptr<Waiting>*>(g_task_get_task_data(G_TASK(result)));
  waiting->read = true;
  if (const std::shared_ptr<Queue> queue = queue_link->lock()) queue->HandOnRead();
}

}  // namespace engine
