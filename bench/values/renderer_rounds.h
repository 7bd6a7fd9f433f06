// The renderer's side of the table: a browser through the engine on the rounds page, whose
// script runs every test in a real web process when asked and reports what each pass took.
#pragma once

#include <string>
#include <vector>

#include "cef_browser.h"

namespace values_bench {

class RoundsClient;

class RendererRounds {
 public:
  // Starts the engine with a browser on `url` and waits for the page to be ready.
  explicit RendererRounds(const std::string& url);
  ~RendererRounds();
  RendererRounds(const RendererRounds&) = delete;
  RendererRounds& operator=(const RendererRounds&) = delete;

  // False when the page never reported in; nothing else is usable then.
  bool ready() const;
  // The tests as the page lists them, and the passes each makes.
  const std::vector<std::string>& tests() const;
  const std::vector<int>& iterations() const;
  // The smallest step of the page's clock, in milliseconds.
  double clock_step_ms() const;

  // Runs every test once in the renderer: nanoseconds per pass, in the order of tests();
  // empty when the page stopped answering.
  std::vector<double> Round();

 private:
  bool initialized_ = false;
  CefRefPtr<RoundsClient> client_;
  CefRefPtr<CefBrowser> browser_;
};

}  // namespace values_bench
