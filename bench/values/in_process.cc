/*
 * Runs a named renderer performance test in this process, on a fresh context that stays entered
 * for the object's lifetime, and times it with the same batching as the bare calls.
 */
#include "in_process.h"

#include "batch.h"
#include "renderer/performance_test.h"
#include "v8_context.h"

namespace values_bench {

using client::performance_test::kPerfTests;
using client::performance_test::kPerfTestsCount;

InProcessTests::InProcessTests()
    : context_(new engine::renderer::ContextImpl(jsc_context_new(), nullptr)) {
  context_->Enter();
}

InProcessTests::~InProcessTests() { context_->Exit(); }

double InProcessTests::NsPerPass(const std::string& test) {
  for (int i = 0; i < kPerfTestsCount; ++i) {
    if (test != kPerfTests[i].name) continue;
    return values_bench::NsPerPass(kPerfTests[i].iterations, kPerfTests[i].func);
  }
  return -1;
}

}  // namespace values_bench
