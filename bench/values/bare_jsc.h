// The JavaScriptCore GLib call behind each renderer performance test, timed in a loop of its own
// on a context of the benchmark's own: the floor that the engine's value API is measured against.
#pragma once

#include <jsc/jsc.h>

namespace values_bench {

struct BareCase {
  const char* test;  // the renderer test it stands beside
  const char* call;  // what one pass does
  // Builds what the passes need, runs `iterations` passes, releases it all; null where
  // JavaScriptCore has no counterpart.
  void (*run)(JSCContext* context, int iterations);
};

extern const BareCase kBareCases[];
extern const int kBareCasesCount;

}  // namespace values_bench
