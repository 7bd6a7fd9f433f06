/*
 * Keeps the process-wide inspector address, taking only a loopback host with a port, and hands it
 * to WebKit through its environment variable at the first web context. State moves one way:
 * SetInspectorAddress is accepted only until PrepareInspectorServer first runs and sets read.
 * After that, served records whether an address went out, and MakeInspectable checks it for each
 * view.
 */
#include "inspector_server.h"

#include <gio/gio.h>

#include <algorithm>
#include <cctype>

#include "gobject_ptr.h"
#include "log.h"

namespace engine {
namespace {

constexpr char kServerVariable[] = "WEBKIT_INSPECTOR_HTTP_SERVER";

struct InspectorState {
  std::string address;  // the normalized address set; empty for none
  bool served = false;  // WebKit was handed `address` (not empty) at its first context
  bool read = false;    // WebKit has made its first context and read its variable
};

// A function-local static, so every function here shares one state for the process.
InspectorState& State() {
  static InspectorState state;
  return state;
}

// The limit of five digits keeps stoul from overflowing, and the digit check also rejects signs
// and spaces that stoul would skip; "0" and "70000" pass the digits but fail the range.
bool IsDecimalPort(const std::string& text, unsigned& port) {
  if (text.empty() || text.size() > 5 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  port = unsigned(std::stoul(text));
  return port >= 1 && port <= 65535;
}

}  // namespace

std::optional<std::string> LoopbackInspectorAddress(const std::string& text) {
  // The last colon splits host from port, so "[::1]:9226" gives host "[::1]", and a bare
  // "::1:9226" gives host "::1" and port 9226.
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos) return std::nullopt;
  std::string host = text.substr(0, colon);
  unsigned port = 0;
  if (!IsDecimalPort(text.substr(colon + 1), port)) return std::nullopt;
  std::string lowered = host;
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  if (lowered == "localhost") {
    host = "127.0.0.1";
  } else if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
    // Brackets hold an IPv6 address only.
    if (host.find(':') == std::string::npos) return std::nullopt;
  }
  // GLib parses only address literals, so a host name other than localhost fails here, as does a
  // parsed address off loopback such as 10.0.0.1.
  GObjectPtr<GInetAddress> address(g_inet_address_new_from_string(host.c_str()));
  if (!address || !g_inet_address_get_is_loopback(address.get())) return std::nullopt;
  // The canonical text unifies spellings, so "0:0:0:0:0:0:0:1" with port 9226 becomes "::1:9226",
  // unbracketed.
  gchar* canonical = g_inet_address_to_string(address.get());
  std::string normalized = std::string(canonical) + ":" + std::to_string(port);
  g_free(canonical);
  return normalized;
}

bool SetInspectorAddress(const std::string& text) {
  InspectorState& state = State();
  // Once WebKit has read the variable, a new value would have no effect, so it is refused instead.
  if (state.read) {
    Log("\"inspector-address\" refused: WebKit reads it only before the engine's first start in "
        "the process");
    return false;
  }
  // Empty text clears the address, and then no server is set up.
  if (text.empty()) {
    state.address.clear();
    return true;
  }
  std::optional<std::string> address = LoopbackInspectorAddress(text);
  if (!address) {
    Log("\"inspector-address\" refused: the inspector has no authentication, so it is served "
        "only at a loopback address with a port (127.0.0.1:9226, localhost:9226, [::1]:9226)");
    return false;
  }
  state.address = std::move(*address);
  return true;
}

void PrepareInspectorServer() {
  InspectorState& state = State();
  if (state.read) return;
  // read is set before the empty check, so even a first start with no address closes further
  // setting.
  state.read = true;
  if (state.address.empty()) return;
  // Overwrites any value the host already had in its environment.
  g_setenv(kServerVariable, state.address.c_str(), TRUE);
  state.served = true;
}

void MakeInspectable(WebKitWebView* web_view) {
  // Developer extras are turned on only when WebKit really got an address; otherwise there is no
  // server that could reach the view.
  if (!State().served) return;
  webkit_settings_set_enable_developer_extras(webkit_web_view_get_settings(web_view), TRUE);
}

}  // namespace engine
