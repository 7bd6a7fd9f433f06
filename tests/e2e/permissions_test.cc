// Every permission a page asks for is denied, the page's own error path runs, and the host hears
// what was asked for.
#include <string>

#include "event_host.h"
#include "http_page_server.h"

namespace {

struct PermissionCase {
  const char* name;
  const char* script;   // logs the page's outcome on the console
  const char* outcome;  // the line it logs
  const char* kind;     // QUORV_EVENT_PERMISSION's text; null when WebKit asks nobody
};

const PermissionCase kCases[] = {
    {"Geolocation",
     "navigator.geolocation.getCurrentPosition(() => console.log('position'),"
     "                                         error => console.log('error ' + error.code));",
     "error 1", "geolocation"},
    // WebKit 2.38 here answers "denied" itself, with or without a click: nothing is asked.
    {"Notifications",
     "Notification.requestPermission().then(answer => console.log('answer ' + answer));",
     "answer denied", nullptr},
};

class Permissions : public EventHost, public testing::WithParamInterface<PermissionCase> {};

// Served over loopback HTTP: a potentially trustworthy origin, where the page may ask at all.
TEST_P(Permissions, AreDeniedAndReported) {
  const PermissionCase& asked = GetParam();
  HttpPageServer server;
  const std::string page = server.Page(
      "/ask.html", std::string("<!doctype html><script>") + asked.script + "</script>");
  ASSERT_EQ(Start(page.c_str(), 320, 240), 1);
  ASSERT_TRUE(PumpUntil([&] {
    for (const std::string& line : Texts(QUORV_EVENT_CONSOLE)) {
      if (line == asked.outcome) return true;
    }
    return false;
  })) << "the page's error path did not run";
  PumpFor(std::chrono::milliseconds(200));
  const std::vector<EventRecord> reported = Events(QUORV_EVENT_PERMISSION);
  if (!asked.kind) {
    EXPECT_TRUE(reported.empty());
    return;
  }
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].value, 0);
  EXPECT_EQ(reported[0].text, asked.kind);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Permissions, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PermissionCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
