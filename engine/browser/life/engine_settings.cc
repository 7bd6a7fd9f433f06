/*
 * Holds, for the whole process, the options the next engine start reads, the main view's look and
 * the host's frame handler. Each is a function-local static made on first use, and only this file
 * can change it. Options are text set by name through SetEngineOption, which checks each value and
 * keeps the previous one when the value is refused. Changes to the look are kept even with no
 * engine running, and are also applied at once, inside the engine's context, to a running main
 * view.
 */
#include "engine_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <glib.h>
#include <sys/stat.h>

#include "engine.h"
#include "engine_context.h"
#include "inspector_server.h"

namespace engine {
namespace {

EngineOptions& MutableOptions() {
  static EngineOptions options;
  return options;
}

ViewLook& MutableLook() {
  static ViewLook look;
  return look;
}

std::function<void(const FramePixels&)>& FrameHandler() {
  static std::function<void(const FramePixels&)> handler;
  return handler;
}

// The whole text as a number within [low, high], or false.
bool ParseNumber(const std::string& text, long low, long high, long& number) {
  // An empty string would let strtol stop at the terminator and read 0, so it is refused first.
  // For range [1, 60], "30" gives true; "30x" stops at 'x' and "0" falls below the low bound, so
  // both give false.
  if (text.empty() || text.size() > 12) return false;
  char* end = nullptr;
  number = std::strtol(text.c_str(), &end, 10);
  return *end == '\0' && number >= low && number <= high;
}

constexpr int kDefaultFrameRate = 30;
constexpr int kMaxFrameRate = 60;

// The main view's look follows the defaults.
void ApplyLook() {
  EngineView* view = Engine::RunningMainView();
  if (!view) return;
  ScopedEngineContext scope;
  view->SetLook(Look());
}

}  // namespace

const EngineOptions& Options() { return MutableOptions(); }

const ViewLook& Look() { return MutableLook(); }

// Each source is used only when the one before gives 0. With nothing requested, no option set and
// QUORVANE_FRAME_RATE "120", atoi gives 120 and the clamp gives 60. With "abc", atoi gives 0 and
// the rate is 30. With "-5", the clamp gives 1.
int FrameRate(int requested) {
  int rate = requested;
  if (rate == 0) rate = Options().frame_rate;
  if (rate == 0) {
    const char* setting = std::getenv("QUORVANE_FRAME_RATE");
    rate = setting ? std::atoi(setting) : 0;
  }
  return rate == 0 ? kDefaultFrameRate : std::clamp(rate, 1, kMaxFrameRate);
}

void SetFrameHandler(std::function<void(const FramePixels&)> handler) {
  FrameHandler() = std::move(handler);
}

void HandFrame(const FramePixels& frame) {
  // A copy is called, so that the handler may replace itself.
  if (auto handler = FrameHandler()) handler(frame);
}

void SetViewBackground(std::uint32_t rgba) {
  MutableLook().background = rgba;
  ApplyLook();
}

void SetViewScale(double scale) {
  // std::clamp passes NaN through unchanged, because every comparison with it is false, so NaN is
  // dropped here instead of being stored.
  if (std::isnan(scale)) return;
  MutableLook().scale = std::clamp(scale, kMinScale, kMaxScale);
  ApplyLook();
}

double ViewScale() { return Look().scale; }

bool SetEngineOption(const std::string& name, const std::string& value) {
  // Taken before the first start only, which a running engine is past: refused with its reason.
  if (name == "inspector-address") return SetInspectorAddress(value);
  // Apart from inspector-address, no option changes while an engine runs or stops, and the refusal
  // gives no reason.
  if (EngineBusy()) return false;
  EngineOptions& options = MutableOptions();
  long number = 0;
  // Text a header or a path is made of: UTF-8 without control characters.
  if (!g_utf8_validate(value.data(), gssize(value.size()), nullptr) ||
      std::any_of(value.begin(), value.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
    // Every option's value goes through this check, so a tab or newline refuses the value whatever
    // the option.
    return false;
  }
  if (name == "profile-directory") {
    // Kept absolute: the engine's processes do not share this one's working directory.
    if (value.empty()) {
      options.profile_directory.clear();
    } else {
      // With no base given, a relative path is resolved against the current working directory and
      // "." and ".." parts are removed. The directory need not exist yet.
      gchar* absolute = g_canonicalize_filename(value.c_str(), nullptr);
      options.profile_directory = absolute;
      g_free(absolute);
    }
  } else if (name == "frame-rate") {
    // Zero is outside the range, so once this option is set it cannot go back to 0 through this
    // call.
    if (!ParseNumber(value, 1, 60, number)) return false;
    options.frame_rate = int(number);
  } else if (name == "user-agent") {
    options.user_agent = value;
  } else if (name == "renderer-memory-limit") {
    // The limit is in MiB, from 64 up to 1048576.
    if (!ParseNumber(value, 64, 1 << 20, number)) return false;
    options.renderer_memory_mib = unsigned(number);
  } else if (name == "sandbox") {
    if (value == "auto") {
      options.sandbox = SandboxMode::kAuto;
    } else if (value == "require") {
      options.sandbox = SandboxMode::kRequire;
    } else if (value == "off") {
      options.sandbox = SandboxMode::kOff;
    } else {
      return false;
    }
  } else if (name == "allowed-origins") {
    std::optional<AllowedOrigins> allowed = AllowedOrigins::Parse(value);
    if (!allowed) return false;
    options.allowed_origins = std::move(*allowed);
  } else if (name == "view-processes") {
    if (value == "shared") {
      options.view_processes = ViewProcesses::kShared;
    } else if (value == "separate") {
      options.view_processes = ViewProcesses::kSeparate;
    } else {
      return false;
    }
  } else if (name == "download-directory") {
    // Absolute: a relative path would depend on the host's working directory at each download.
    struct stat status = {};
    // An empty value turns downloads off. Any other value must be absolute and name a directory
    // that exists when it is set; stat follows symbolic links.
    if (!value.empty() && (!g_path_is_absolute(value.c_str()) ||
                           stat(value.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))) {
      return false;
    }
    gchar* canonical = value.empty() ? nullptr : g_canonicalize_filename(value.c_str(), nullptr);
    options.download_directory = canonical ? canonical : "";
    g_free(canonical);
  } else if (name == "javascript-jit") {
    if (value != "0" && value != "1") return false;
    options.javascript_jit = value == "1";
  } else {
    return false;
  }
  return true;
}

}  // namespace engine
