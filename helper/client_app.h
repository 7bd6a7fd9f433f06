// The application objects of quorvane-helper: what they share, and the choice between them.
#pragma once

#include <vector>

#include "cef_app.h"
#include "cef_command_line.h"
#include "cef_scheme.h"

namespace client {

enum class ProcessType {
  Browser = 0,
  Renderer = 1,
  Other = 3,
};

// Abstract: every concrete application supplies the reference count.
class ClientApp : public CefApp {
 public:
  static ProcessType GetProcessType(CefRefPtr<CefCommandLine> command_line);

  static void RegisterCustomSchemes(CefRefPtr<CefSchemeRegistrar> registrar,
                                    std::vector<CefString>& scheme_names);

  void OnRegisterCustomSchemes(CefRefPtr<CefSchemeRegistrar> registrar) override;

 private:
  // Passed to the scheme registration, which adds nothing to it; nothing reads it.
  std::vector<CefString> scheme_names_;
};

}  // namespace client
