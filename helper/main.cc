// quorvane-helper's entry. The helper is the module that WPE loads into each web process, so the
// engine's module entry calls RunMain with the command line the browser side handed over.
#include "main.h"

#include "cef_app.h"
#include "cef_command_line.h"
#include "client_app.h"
#include "client_app_other.h"
#include "renderer/client_app_renderer.h"

namespace client {

int RunMain(int argc, char* argv[]) {
  CefMainArgs main_args(argc, argv);

  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  command_line->InitFromArgv(argc, argv);

  CefRefPtr<CefApp> app;
  switch (ClientApp::GetProcessType(command_line)) {
    case ProcessType::Renderer:
      app = new ClientAppRenderer();
      break;
    case ProcessType::Other:
      app = new ClientAppOther();
      break;
    case ProcessType::Browser:
      break;
  }

  const int result = CefExecuteProcess(main_args, app, nullptr);
  app = nullptr;
  command_line = nullptr;
  return result;
}

}  // namespace client
