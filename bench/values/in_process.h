// The renderer performance tests run in this process, on a script context of the benchmark's
// own: the engine's value API under the very conditions of the bare calls, with none of the web
// process's (a window for a global object, the page's heap) in the figures.
#pragma once

#include <string>

#include "cef_v8.h"

namespace values_bench {

class InProcessTests {
 public:
  // Makes the context and enters it, as a native call from page script would find it.
  InProcessTests();
  ~InProcessTests();
  InProcessTests(const InProcessTests&) = delete;
  InProcessTests& operator=(const InProcessTests&) = delete;

  // Runs the test named `test` with its own pass count (see batch.h): nanoseconds per pass,
  // setup and teardown included as in the other figures; negative when there is no such test.
  double NsPerPass(const std::string& test);

 private:
  CefRefPtr<CefV8Context> context_;
};

}  // namespace values_bench
