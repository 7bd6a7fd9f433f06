// Pages that report what they see through the frames themselves: report(text) draws the text's
// UTF-16 units as pixels on the view's top rows, and the test reads them back from a frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "library_host.h"

// A page of `body` (HTML) with `script` run after it; the script may call report(text).
// The top kReportRows rows of the view belong to the report.
std::string ReportingPage(const std::string& body, const std::string& script);

constexpr int kReportRows = 4;

// The text a frame (RGBA, `width` pixels a row) reports; empty when none.
std::string ReadReport(const std::vector<std::uint8_t>& frame, int width);
