#include <set>

#include "cef_app.h"
#include "cef_command_line.h"
#include "cef_scheme.h"
#include "render_process.h"

namespace {

// Custom schemes of this process. WPE's web process has no scheme registry that an extension
// can reach (scheme traits are the browser process's to set), so the registrar only keeps the
// names, which makes a second registration of a name fail as the API says.
class SchemeRegistrar : public CefSchemeRegistrar {
 public:
  bool AddCustomScheme(const CefString& scheme_name, bool, bool, bool) override {
    return names_.insert(scheme_name).second;
  }

 private:
  std::set<CefString> names_;
  CEF_IMPLEMENT_REFCOUNTING(SchemeRegistrar);
};

constexpr int kBrowserProcess = -1;

}  // namespace

int CefExecuteProcess(const CefMainArgs& args, CefRefPtr<CefApp> application, void*) {
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  command_line->InitFromArgv(args.argc, args.argv);
  if (!command_line->HasSwitch("type")) return kBrowserProcess;
  if (application) application->OnRegisterCustomSchemes(new SchemeRegistrar());
  // Outside a web process there is nothing more to run.
  if (engine::renderer::RenderProcess::Extension() &&
      command_line->GetSwitchValue("type") == CefString("renderer")) {
    engine::renderer::RenderProcess::Start(application);
  }
  return 0;
}
