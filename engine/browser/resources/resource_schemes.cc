#include "resource_schemes.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "log.h"

namespace engine {
namespace {

// The engine's own schemes: a host handler for them would take over the web, local files or the
// engine's internal pages.
constexpr const char* kEngineSchemes[] = {"http",  "https",      "file", "data", "about",
                                          "blob",  "javascript", "ws",   "wss"};

// Every scheme ever named, with its handler (empty once removed).
std::map<std::string, std::function<void(const ResourceRequest&)>>& Schemes() {
  static std::map<std::string, std::function<void(const ResourceRequest&)>> schemes;
  return schemes;
}

bool IsSchemeCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

// Marks `scheme` registered on `context`; false when it was already.
bool MarkRegistered(WebKitWebContext* context, const std::string& scheme) {
  const std::string key = "quorvane-host-scheme:" + scheme;
  if (g_object_get_data(G_OBJECT(context), key.c_str())) return false;
  g_object_set_data(G_OBJECT(context), key.c_str(), GINT_TO_POINTER(1));
  return true;
}

}  // namespace

std::optional<std::string> HostScheme(const std::string& scheme) {
  // ASCII only, as URL schemes are (RFC 3986): the first a letter.
  const bool well_formed = !scheme.empty() && scheme.size() <= 64 &&
                           std::isalpha(static_cast<unsigned char>(scheme[0])) &&
                           std::all_of(scheme.begin(), scheme.end(), IsSchemeCharacter);
  if (!well_formed) {
    Log("resource scheme \"%.64s\" refused: a scheme is a letter, then letters, digits, "
        "\"+\", \"-\" or \".\"",
        scheme.c_str());
    return std::nullopt;
  }
  std::string lower = scheme;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (const char* owned : kEngineSchemes) {
    if (lower == owned) {
      Log("resource scheme \"%s\" refused: the engine serves it itself", lower.c_str());
      return std::nullopt;
    }
  }
  return lower;
}

void SetSchemeHandler(const std::string& scheme,
                      std::function<void(const ResourceRequest&)> handler) {
  Schemes()[scheme] = std::move(handler);
}

const std::function<void(const ResourceRequest&)>* SchemeHandler(const std::string& scheme) {
  const auto found = Schemes().find(scheme);
  return found == Schemes().end() || !found->second ? nullptr : &found->second;
}

std::vector<std::string> HostSchemeNames() {
  std::vector<std::string> names;
  for (const auto& [scheme, handler] : Schemes()) names.push_back(scheme);
  return names;
}

void RegisterHostSchemes(WebKitWebContext* context, WebKitURISchemeRequestCallback arrived) {
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  for (const auto& [scheme, handler] : Schemes()) {
    if (!MarkRegistered(context, scheme)) continue;
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), arrived, nullptr, nullptr);
    // Its pages are the host's own: secure contexts, which may fetch their own scheme. Only they
    // may: a page from elsewhere must not embed or read the host's archive.
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_display_isolated(security, scheme.c_str());
  }
}

}  // namespace engine
