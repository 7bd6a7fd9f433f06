// A task run once on a later turn of the thread's main loop, however often it is asked for before
// that turn. Asked for while it runs, it runs again on the turn after.
#pragma once

#include <glib.h>

#include <functional>

namespace engine {
namespace renderer {

class LaterTurn {
 public:
  explicit LaterTurn(std::function<void()> task);
  // A turn still to come is cancelled.
  ~LaterTurn();
  LaterTurn(const LaterTurn&) = delete;
  LaterTurn& operator=(const LaterTurn&) = delete;

  void Schedule();

 private:
  static gboolean Run(gpointer self);

  const std::function<void()> task_;
  GSource* source_ = nullptr;  // while a turn is to come
};

}  // namespace renderer
}  // namespace engine
