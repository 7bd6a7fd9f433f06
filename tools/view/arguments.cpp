/*
 * Parses the quorvane-view command line into ViewerOptions in one pass. Options and pages may come
 * in any order, and a valued option consumes the next argument with ++i. The first bad value,
 * unknown option, empty argument or option without a value ends parsing with kBad. --help or -h
 * gives kHelp if met first. Fields no option sets keep the values they came in with.
 */
#include "arguments.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

const char kViewerUsage[] =
    "usage: quorvane-view URL|FILE [URL|FILE...] [--size WxH] [--scale S] [--transparent]\n"
    "                     [--frame-rate N] [--profile DIR] [--inspect PORT] [--downloads DIR]\n"
    "  several pages show tiled in the window; the keyboard goes to the one last clicked\n"
    "  --size         window size, default 1280x720\n"
    "  --scale        device pixels per view pixel (0.25 to 4), default the window's own\n"
    "  --transparent  no page background: a checkerboard shows where the page leaves it out\n"
    "  --frame-rate   most frames per second the page paints (1 to 60)\n"
    "  --profile      keep cookies, storage and cache in DIR across runs\n"
    "  --inspect      serve the inspector at http://127.0.0.1:PORT/ (no authentication)\n"
    "  --downloads    save the pages' downloads in DIR, an existing directory (else refused)\n"
    "keys: Ctrl+R reload, Ctrl+L type an address on standard input, Ctrl+Q quit,\n"
    "      Alt+Left back, Alt+Right forward, Ctrl+= zoom in, Ctrl+- zoom out, Ctrl+0 zoom 1\n";

namespace {

// The trailing %c only matches if text follows the height, making sscanf return 3. Only exactly
// "WxH" gives 2: "800x450x2" returns 3, "800" returns 1.
bool ParseSize(const char* text, int& width, int& height) {
  char tail = 0;
  return std::sscanf(text, "%dx%d%c", &width, &height, &tail) == 2 && width > 0 && height > 0 &&
         width <= 8192 && height <= 8192;
}

// errno is cleared so an out-of-range error from this call shows. end != text rejects an empty
// string, *end rejects trailing text such as "2x", and isfinite rejects "nan" and "inf".
bool ParseNumber(const char* text, double& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtod(text, &end);
  return end != text && *end == '\0' && errno == 0 && std::isfinite(value);
}

}  // namespace

ParseResult ParseArguments(int argc, const char* const* argv, ViewerOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    // Checked before the other options, so "a.html --help" gives kHelp, but a bad argument earlier
    // returns kBad before --help is reached.
    if (arg == "--help" || arg == "-h") return ParseResult::kHelp;
    if (arg == "--transparent") {
      options.transparent = true;
    } else if (arg == "--size" && has_value) {
      if (!ParseSize(argv[++i], options.width, options.height)) return ParseResult::kBad;
    } else if (arg == "--scale" && has_value) {
      // The value is parsed straight into options, so on kBad it may hold the refused number;
      // callers must not use options after kBad. The range is 0.25 to 4, inclusive.
      if (!ParseNumber(argv[++i], options.scale) || options.scale < 0.25 || options.scale > 4) {
        return ParseResult::kBad;
      }
    } else if (arg == "--frame-rate" && has_value) {
      double rate = 0;
      // Parsed as a double so a fraction like "2.5" can be refused; "60.0" is accepted as 60.
      if (!ParseNumber(argv[++i], rate) || rate != std::floor(rate) || rate < 1 || rate > 60) {
        return ParseResult::kBad;
      }
      options.frame_rate = int(rate);
    } else if (arg == "--inspect" && has_value) {
      double port = 0;
      if (!ParseNumber(argv[++i], port) || port != std::floor(port) || port < 1 || port > 65535) {
        return ParseResult::kBad;
      }
      options.inspect_port = int(port);
    } else if (arg == "--profile" && has_value) {
      options.profile = argv[++i];
      if (options.profile.empty()) return ParseResult::kBad;
    } else if (arg == "--downloads" && has_value) {
      options.downloads = argv[++i];
      if (options.downloads.empty()) return ParseResult::kBad;
    } else if (arg.rfind("--", 0) == 0 || arg.empty()) {
      return ParseResult::kBad;
    } else {
      options.pages.push_back(arg);
    }
  }
  // At least one page is required; options alone give kBad.
  return options.pages.empty() ? ParseResult::kBad : ParseResult::kRun;
}
