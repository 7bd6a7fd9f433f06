/*
 * Implements CefCommandLine by keeping only the double-dash switches of argv in a name-to-value
 * map, looked up by exact name.
 */
#include <map>
#include <string>

#include "cef_command_line.h"

namespace {

class CommandLine : public CefCommandLine {
 public:
  void InitFromArgv(int argc, const char* const* argv) override {
    switches_.clear();
    // Index 0, the program name, is skipped; a null entry ends the scan, as does "--".
    for (int i = 1; argv && i < argc && argv[i]; ++i) {
      const std::string item = argv[i];
      if (item == "--") break;
      // Positional arguments and single-dash flags are ignored.
      if (item.size() <= 2 || item.compare(0, 2, "--") != 0) continue;
      const std::size_t equals = item.find('=');
      // For "--port=80", equals is 6, so the name is substr(2, 4), "port", and the value "80";
      // without '=', npos takes the rest as the name and the value is empty. A repeated switch
      // keeps its last value.
      const std::string name = item.substr(2, equals == std::string::npos ? equals : equals - 2);
      const std::string value = equals == std::string::npos ? "" : item.substr(equals + 1);
      switches_[CefString(name)] = CefString(value);
    }
  }

  bool HasSwitch(const CefString& name) override { return switches_.count(name) != 0; }
  CefString GetSwitchValue(const CefString& name) override {
    const auto found = switches_.find(name);
    return found == switches_.end() ? CefString() : found->second;
  }

 private:
  std::map<CefString, CefString> switches_;
  CEF_IMPLEMENT_REFCOUNTING(CommandLine);
};

}  // namespace

CefRefPtr<CefCommandLine> CefCommandLine::CreateCommandLine() { return new CommandLine(); }
