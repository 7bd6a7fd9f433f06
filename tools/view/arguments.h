// The viewer's command line.
#pragma once

#include <string>
#include <vector>

struct ViewerOptions {
  std::vector<std::string> pages;  // URLs or files to show, tiled; the first is the main view
  int width = 1280;  // window size in screen coordinates
  int height = 720;
  double scale = 0;  // device pixels per view pixel; 0 follows the window's
  bool transparent = false;
  int frame_rate = 0;  // 0 leaves the library's own
  std::string profile;
  std::string downloads;  // where downloads are saved; empty: they are refused
  int inspect_port = 0;  // 0: no inspector
};

enum class ParseResult { kRun, kHelp, kBad };

ParseResult ParseArguments(int argc, const char* const* argv, ViewerOptions& options);
extern const char kViewerUsage[];
