// Every application object of the helper registers exactly the scheme "client".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client_app_other.h"
#include "renderer/client_app_renderer.h"

namespace {

// Registrar that records each AddCustomScheme call as the scheme name followed by whichever flags
// were set, so a call for "client" with only is_standard true is recorded as "client standard"; it
// accepts every call.
class RecordingRegistrar : public CefSchemeRegistrar {
 public:
  bool AddCustomScheme(const CefString& name, bool is_standard, bool is_local,
                       bool is_display_isolated) override {
    calls.push_back(name.ToString() + (is_standard ? " standard" : "") + (is_local ? " local" : "") +
                    (is_display_isolated ? " display-isolated" : ""));
    return true;
  }
  std::vector<std::string> calls;

 private:
  CEF_IMPLEMENT_REFCOUNTING(RecordingRegistrar);
};

TEST(SchemeRegistration, EveryApplicationRegistersClientOnly) {
  // Each application object gets a recorder of its own, so a second registration or any extra flag
  // from either one shows as a mismatch.
  const CefRefPtr<CefApp> apps[] = {new client::ClientAppOther(), new client::ClientAppRenderer()};
  for (const CefRefPtr<CefApp>& app : apps) {
    CefRefPtr<RecordingRegistrar> registrar(new RecordingRegistrar());
    app->OnRegisterCustomSchemes(registrar.get());
    EXPECT_EQ(registrar->calls, std::vector<std::string>{"client standard"});
  }
}

TEST(SchemeRegistration, LeavesTheListOfNamesAlone) {
  CefRefPtr<RecordingRegistrar> registrar(new RecordingRegistrar());
  std::vector<CefString> names;
  // The names vector passed in must come back empty, while exactly one scheme still reaches the
  // registrar.
  client::ClientApp::RegisterCustomSchemes(registrar.get(), names);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(registrar->calls.size(), 1u);
}

TEST(ApplicationObjects, OnlyTheRendererHasARenderProcessHandler) {
  CefRefPtr<CefApp> other(new client::ClientAppOther());
  EXPECT_EQ(other->GetRenderProcessHandler(), nullptr);
  EXPECT_EQ(other->GetBrowserProcessHandler(), nullptr);
  EXPECT_EQ(other->GetResourceBundleHandler(), nullptr);
  CefRefPtr<CefApp> renderer(new client::ClientAppRenderer());
  // The handler returned must be the renderer application object itself, seen through the handler
  // interface.
  EXPECT_EQ(renderer->GetRenderProcessHandler().get(),
            dynamic_cast<CefRenderProcessHandler*>(renderer.get()));
}

}  // namespace
