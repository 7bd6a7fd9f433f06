// Page-script cases run by a page in a real web process; each outcome comes back as a query.
#pragma once

#include <cstddef>
#include <string>

#include "engine_run.h"

namespace quorvane_test {

struct ScriptCase {
  const char* label;
  const char* script;   // an expression
  const char* outcome;  // "returned " + its value as JSON, or "threw " + the exception's message
};

// A page that runs `prelude`, then every case in order, then reports each outcome as a query
// ("case LABEL: OUTCOME") and ends with a query "done". The cases are the body of a function
// runCases(); `start`, run after the prelude, calls it (by default at once).
std::string ScriptCasePage(const std::string& prelude, const ScriptCase* cases, std::size_t count,
                           const std::string& start = "runCases();");

// Writes `page` and returns the URL to load: the page itself, or a page that holds it in an iframe.
std::string ScriptCaseUrl(PageDirectory& pages, const std::string& page, bool in_sub_frame);

// The report that a case's expected outcome produces.
std::string ExpectedReport(const ScriptCase& script_case);

// Names the frame parameter of a test that runs in both kinds of frame.
std::string FrameName(bool in_sub_frame);

}  // namespace quorvane_test
