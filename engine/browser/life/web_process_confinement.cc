#include "web_process_confinement.h"

#include <cstring>
#include <string>

#include "bubblewrap_probe.h"
#include "helper_location.h"
#include "log.h"

namespace engine {
namespace {

constexpr char kForceSandbox[] = "WEBKIT_FORCE_SANDBOX";
// JavaScriptCore's switch for all of its JIT tiers.
constexpr char kJitVariable[] = "JSC_useJIT";

// Why WebKit 2.38 runs web processes unsandboxed whatever it is asked, or empty. It looks at each
// launch: any value of WEBKIT_FORCE_SANDBOX but "1" turns the sandbox off, and so does
// /.dockerenv (Docker's mark), even with "1".
std::string WhyWebKitSkipsSandbox() {
  const char* force = g_getenv(kForceSandbox);
  if (force && std::strcmp(force, "1") != 0) return "WEBKIT_FORCE_SANDBOX is set, and not to 1";
  if (g_file_test("/.dockerenv", G_FILE_TEST_EXISTS)) {
    return "WebKit leaves it off where /.dockerenv exists (a container)";
  }
  return {};
}

// With WEBKIT_FORCE_SANDBOX=1, WebKit sandboxes web processes even when not asked to.
bool WebKitForcesSandbox() {
  const char* force = g_getenv(kForceSandbox);
  return force && std::strcmp(force, "1") == 0;
}

// JavaScriptCore reads JSC_* variables once per process. The host's copy inside WebKit read them
// when the first web context was made, so it keeps its JIT; each web process reads the
// environment it inherits at launch. The variable is therefore set after the context exists and
// kept for the engine's whole run, since WebKit launches web processes throughout it (after a
// crash, for another site). A later start with the JIT on puts back the host's own value.
void ApplyJavascriptJit(bool enabled) {
  struct Replaced {
    bool active = false;
    bool host_had_value = false;
    std::string host_value;
  };
  static Replaced replaced;
  if (!enabled) {
    if (!replaced.active) {
      const char* host = g_getenv(kJitVariable);
      replaced = {true, host != nullptr, host ? host : ""};
    }
    g_setenv(kJitVariable, "false", TRUE);
  } else if (replaced.active) {
    if (replaced.host_had_value) {
      g_setenv(kJitVariable, replaced.host_value.c_str(), TRUE);
    } else {
      g_unsetenv(kJitVariable);
    }
    replaced = {};
  }
}

}  // namespace

std::optional<WebProcessConfinement> ChooseConfinement(const EngineOptions& options) {
  WebProcessConfinement confinement;
  confinement.javascript_jit = options.javascript_jit;
  const std::string skipped = WhyWebKitSkipsSandbox();
  if (!skipped.empty()) {
    if (options.sandbox == SandboxMode::kRequire) {
      Log("the \"sandbox\" option requires the sandbox, but %s; the engine does not start",
          skipped.c_str());
      return std::nullopt;
    }
    if (options.sandbox == SandboxMode::kAuto) {
      Log("web processes run without a sandbox: %s", skipped.c_str());
    }
    return confinement;
  }
  const bool forced = WebKitForcesSandbox();
  if (options.sandbox == SandboxMode::kOff && !forced) return confinement;
  std::string failure;
  if (BubblewrapWorks(failure)) {
    confinement.sandboxed = true;
    return confinement;
  }
  if (options.sandbox == SandboxMode::kAuto && !forced) {
    Log("web processes run without a sandbox: %s", failure.c_str());
    return confinement;
  }
  Log("%s, but it cannot run: %s; the engine does not start",
      forced ? "WEBKIT_FORCE_SANDBOX=1 has WebKit sandbox web processes"
             : "the \"sandbox\" option requires the sandbox",
      failure.c_str());
  return std::nullopt;
}

void ConfineWebProcesses(WebKitWebContext* context, const WebProcessConfinement& confinement) {
  if (confinement.sandboxed) {
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    // WebKit binds the system's libraries but not a directory of web process extensions named in
    // initialize-web-extensions, as the renderer module's is. The module links only system
    // libraries (the engine's code is built into it), so its directory is all it needs.
    const std::string& helper = FindHelperModule().directory;
    if (!helper.empty()) webkit_web_context_add_path_to_sandbox(context, helper.c_str(), TRUE);
  }
  ApplyJavascriptJit(confinement.javascript_jit);
}

}  // namespace engine
