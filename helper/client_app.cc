/*
 * Picks the application a process runs from its command line, and registers the program's custom
 * schemes through scheme_test, the one step every application shares.
 */
#include "client_app.h"

#include <string>

#include "scheme_test.h"

namespace client {
namespace {

const char kProcessType[] = "type";
const char kRendererProcess[] = "renderer";

}  // namespace

ProcessType ClientApp::GetProcessType(CefRefPtr<CefCommandLine> command_line) {
  // A process with no type switch is the browser; any other value, an empty one included, maps to
  // Other unless it is exactly renderer.
  if (!command_line->HasSwitch(kProcessType)) return ProcessType::Browser;
  const std::string process_type = command_line->GetSwitchValue(kProcessType).ToString();
  return process_type == kRendererProcess ? ProcessType::Renderer : ProcessType::Other;
}

void ClientApp::RegisterCustomSchemes(CefRefPtr<CefSchemeRegistrar> registrar,
                                      std::vector<CefString>& scheme_names) {
  scheme_test::RegisterCustomSchemes(registrar, scheme_names);
}

void ClientApp::OnRegisterCustomSchemes(CefRefPtr<CefSchemeRegistrar> registrar) {
  RegisterCustomSchemes(registrar, scheme_names_);
}

}  // namespace client
