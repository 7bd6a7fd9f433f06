#include <map>
#include <string>

#include "cef_command_line.h"

namespace {

class CommandLine : public CefCommandLine {
 public:
  void InitFromArgv(int argc, const char* const* argv) override {
    program_.clear();
    switches_.clear();
    arguments_.clear();
    if (argc <= 0 || !argv) return;
    program_ = CefString(argv[0]);
    bool switches_done = false;
    for (int i = 1; i < argc; ++i) {
      const std::string item = argv[i] ? argv[i] : "";
      if (!switches_done && item == "--") {
        switches_done = true;
      } else if (!switches_done && item.size() > 2 && item.compare(0, 2, "--") == 0) {
        const std::size_t equals = item.find('=');
        const std::string name = item.substr(2, equals == std::string::npos ? equals : equals - 2);
        const std::string value = equals == std::string::npos ? "" : item.substr(equals + 1);
        switches_[CefString(name)] = CefString(value);
      } else {
        arguments_.emplace_back(item);
      }
    }
  }

  CefString GetProgram() override { return program_; }
  bool HasSwitches() override { return !switches_.empty(); }
  bool HasSwitch(const CefString& name) override { return switches_.count(name) != 0; }
  CefString GetSwitchValue(const CefString& name) override {
    const auto found = switches_.find(name);
    return found == switches_.end() ? CefString() : found->second;
  }
  bool HasArguments() override { return !arguments_.empty(); }
  void GetArguments(std::vector<CefString>& arguments) override { arguments = arguments_; }

 private:
  CefString program_;
  std::map<CefString, CefString> switches_;
  std::vector<CefString> arguments_;
  CEF_IMPLEMENT_REFCOUNTING(CommandLine);
};

}  // namespace

CefRefPtr<CefCommandLine> CefCommandLine::CreateCommandLine() { return new CommandLine(); }
