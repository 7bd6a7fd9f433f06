/*
 * Runs a one-shot callback on the engine's main context after a delay. Starting again replaces any
 * pending timeout.
 */
#include "engine_timeout.h"

#include "engine_context.h"

namespace engine {

void EngineTimeout::Start(unsigned delay_ms, std::function<void()> fire) {
  Cancel();
  fire_ = std::move(fire);
  source_ = g_timeout_source_new(delay_ms);
  g_source_set_callback(source_, &EngineTimeout::Fire, this, nullptr);
  g_source_attach(source_, EngineMainContext());
}

void EngineTimeout::Cancel() {
  if (!source_) return;
  g_source_destroy(source_);
  g_source_unref(source_);
  source_ = nullptr;
}

gboolean EngineTimeout::Fire(gpointer data) {
  auto* self = static_cast<EngineTimeout*>(data);
  // Returning G_SOURCE_REMOVE below ends the source, so the reference Start took is dropped here.
  // Clearing source_ makes a later Cancel do nothing.
  g_source_unref(self->source_);
  self->source_ = nullptr;
  // The callback may start this timeout again, or destroy its owner.
  const std::function<void()> fire = std::move(self->fire_);
  fire();
  return G_SOURCE_REMOVE;
}

}  // namespace engine
