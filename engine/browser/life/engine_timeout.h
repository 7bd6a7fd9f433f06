// A one-shot callback on the engine's main context, cancelled when its owner goes.
#pragma once

#include <glib.h>

#include <functional>

namespace engine {

class EngineTimeout {
 public:
  EngineTimeout() = default;
  ~EngineTimeout() { Cancel(); }
  EngineTimeout(const EngineTimeout&) = delete;
  EngineTimeout& operator=(const EngineTimeout&) = delete;

  // Runs `fire` once, `delay_ms` from now, from the engine's work; replaces a pending one.
  void Start(unsigned delay_ms, std::function<void()> fire);
  void Cancel();
  bool pending() const { return source_ != nullptr; }

 private:
  static gboolean Fire(gpointer self);

  GSource* source_ = nullptr;
  std::function<void()> fire_;
};

}  // namespace engine
