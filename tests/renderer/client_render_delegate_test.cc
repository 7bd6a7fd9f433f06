// Which process messages the program's own renderer delegates take: only the router's replies,
// and only once the router exists.
#include <gtest/gtest.h>

#include "renderer/client_app_renderer.h"

namespace {

bool Handled(CefRenderProcessHandler& handler, const char* name) {
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(name);
  message->GetArgumentList()->SetInt(0, 1);
  return handler.OnProcessMessageReceived(nullptr, PID_BROWSER, message);
}

TEST(ClientRenderDelegate, TakesOnlyQueryReplies) {
  CefRefPtr<CefApp> app(new client::ClientAppRenderer());
  CefRefPtr<CefRenderProcessHandler> handler = app->GetRenderProcessHandler();
  EXPECT_FALSE(Handled(*handler, "cefQueryMsg"));  // no router before start-up
  handler->OnWebKitInitialized();
  struct Row {
    const char* name;
    bool handled;
  };
  const Row rows[] = {
      {"cefQueryMsg", true},  // a reply, even one that matches no query
      {"cefQueryCancelMsg", false},
      {"ClientRenderer.FocusedNodeChanged", false},
      {"cefquerymsg", false},
      {"other", false},
  };
  for (const Row& row : rows) EXPECT_EQ(Handled(*handler, row.name), row.handled) << row.name;
}

}  // namespace
