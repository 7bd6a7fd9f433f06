#include "later_turn.h"

namespace engine {
namespace renderer {

LaterTurn::LaterTurn(std::function<void()> task) : task_(std::move(task)) {}

LaterTurn::~LaterTurn() {
  if (!source_) return;
  g_source_destroy(source_);
  g_source_unref(source_);
}

void LaterTurn::Schedule() {
  if (source_) return;
  source_ = g_idle_source_new();
  // Ahead of WebKit's own tasks and timers, which run at lower priorities: script that runs next
  // finds the task done.
  g_source_set_priority(source_, G_PRIORITY_DEFAULT);
  g_source_set_callback(source_, &LaterTurn::Run, this, nullptr);
  g_source_attach(source_, g_main_context_get_thread_default());
}

gboolean LaterTurn::Run(gpointer self) {
  auto* turn = static_cast<LaterTurn*>(self);
  // GLib holds the source while it dispatches it; the task may ask for another turn.
  g_source_unref(turn->source_);
  turn->source_ = nullptr;
  turn->task_();
  return G_SOURCE_REMOVE;
}

}  // namespace renderer
}  // namespace engine
