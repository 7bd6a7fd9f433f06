// The process messages of one view's renderer, decoded and handed on in the order they came. A
// message with out-of-line texts (megabytes a page sent) is read and checked on a worker thread,
// so that it costs the host's pump nothing; it is handed on in a later turn of the engine's main
// loop, and the messages after it wait for it.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "cef_process_message.h"
#include "message_codec.h"

namespace engine {

class RendererMessages {
 public:
  using Handler = std::function<void(CefRefPtr<CefProcessMessage>)>;

  explicit RendererMessages(Handler handler);
  // Messages still being read are dropped.
  ~RendererMessages();
  RendererMessages(const RendererMessages&) = delete;
  RendererMessages& operator=(const RendererMessages&) = delete;

  // A message from the renderer, its descriptors already taken. The handler runs now when
  // nothing waits before it, else when its turn comes. A message the codec refuses is logged and
  // dropped.
  void Receive(const char* name, GVariant* parameters, MessageFiles files);
  // Drops every message received and not yet handed on: the page that sent them went.
  void DropWaiting();

 private:
  struct Waiting;
  struct Queue;
  static void Read(GTask* task, gpointer, gpointer data, GCancellable*);
  static void Done(GObject*, GAsyncResult* result, gpointer data);

  const std::shared_ptr<Queue> queue_;
};

}  // namespace engine
