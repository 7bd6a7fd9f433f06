/*
 * Ties the engine to one thread: the first thread to claim it owns it for the life of the process.
 * Calls from any other thread are logged and refused.
 */
#include "engine_thread.h"

#include <atomic>
#include <thread>

#include "log.h"

namespace engine {
namespace {

std::atomic<std::thread::id> owner{std::thread::id()};

bool Refuse(const char* call) {
  Log("%s called from a thread other than the engine's; ignored", call);
  return false;
}

}  // namespace

bool ClaimEngineThread(const char* call) {
  std::thread::id expected;
  const std::thread::id self = std::this_thread::get_id();
  // When the swap fails, `expected` holds the current owner, so a repeated claim by the owning
  // thread still succeeds.
  if (owner.compare_exchange_strong(expected, self) || expected == self) return true;
  return Refuse(call);
}

bool OnEngineThread(const char* call) {
  const std::thread::id current = owner.load();
  if (current == std::this_thread::get_id()) return true;
  // Before any thread has claimed the engine, the answer is false and nothing is logged.
  return current == std::thread::id() ? false : Refuse(call);
}

}  // namespace engine
