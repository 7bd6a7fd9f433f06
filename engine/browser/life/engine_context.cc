/*
 * Makes one GLib main context for the process on first use, and makes it the thread default for as
 * long as a ScopedEngineContext lives.
 */
#include "engine_context.h"

namespace engine {

GMainContext* EngineMainContext() {
  static GMainContext* const context = g_main_context_new();
  return context;
}

ScopedEngineContext::ScopedEngineContext() {
  g_main_context_push_thread_default(EngineMainContext());
}

ScopedEngineContext::~ScopedEngineContext() {
  g_main_context_pop_thread_default(EngineMainContext());
}

}  // namespace engine
