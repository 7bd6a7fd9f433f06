// "allowed-origins": the main frame goes only where the host allows, however it is sent there;
// sub-frames are not restricted.
#include <string>

#include "event_host.h"
#include "http_page_server.h"

namespace {

// How the start page is sent on: its script, or the host's load.
enum class Way { kLinkClick, kScript, kRedirect, kHostLoad };

// One parameter row: `allowed` picks a target page on site_, whose origin is on the list, or on
// other_site_, whose origin is not; `cross_site` only changes the refused target's host.
struct NavigationCase {
  const char* name;
  Way way;
  bool allowed;
  // To another site (localhost for 127.0.0.1), which WebKit may load in another web process.
  bool cross_site = false;
};

const NavigationCase kCases[] = {
    {"AllowedByScript", Way::kScript, true},
    {"RefusedLinkClick", Way::kLinkClick, false},
    {"RefusedScript", Way::kScript, false},
    {"RefusedScriptToAnotherSite", Way::kScript, false, true},
    {"RefusedRedirect", Way::kRedirect, false},
    {"RefusedHostLoad", Way::kHostLoad, false},
};

std::string OriginOf(const std::string& address) {
  return address.substr(0, address.find('/', std::string("http://").size()));
}

class AllowedOrigins : public EventHost, public testing::WithParamInterface<NavigationCase> {
 protected:
  // Setting an empty list after the base teardown lets later tests navigate anywhere, since the
  // last test shows that an empty list allows all.
  void TearDown() override {
    EventHost::TearDown();
    EXPECT_EQ(QUORV_SetOption("allowed-origins", ""), 1);
  }

  // Only a whole console line counts, so "arrived" does not match a longer message that contains
  // it.
  bool Logged(const std::string& line) const {
    for (const std::string& logged : Texts(QUORV_EVENT_CONSOLE)) {
      if (logged == line) return true;
    }
    return false;
  }
  // The JSON of a script's value in the page shown.
  std::string Evaluate(const char* script) {
    // The result or error event carries this id in its value, which tells its answer apart from
    // those of other scripts; if PumpUntil gives up, the empty string is returned.
    const int64_t id = QUORV_EvaluateScript(script);
    std::string value;
    PumpUntil([&] {
      for (const EventRecord& event : events_) {
        if ((event.type == QUORV_EVENT_SCRIPT_RESULT || event.type == QUORV_EVENT_SCRIPT_ERROR) &&
            event.value == id) {
          value = event.text;
          return true;
        }
      }
      return false;
    });
    return value;
  }

  HttpPageServer site_, other_site_;
};

TEST_P(AllowedOrigins, OnlyTheMainFrameIsKeptToThem) {
  const NavigationCase& navigation = GetParam();
  const std::string arrived = "<!doctype html><script>console.log('arrived')</script>";
  std::string target = navigation.allowed ? site_.Page("/next.html", arrived)
                                          : other_site_.Page("/elsewhere.html", arrived);
  if (navigation.cross_site) target.replace(target.find("127.0.0.1"), 9, "localhost");
  // A redirect starts at site_'s own /jump, which the list allows, so the refusal must come at the
  // redirect's second hop.
  const std::string address =
      navigation.way == Way::kRedirect ? site_.Redirect("/jump", target) : target;
  std::string go;
  if (navigation.way == Way::kLinkClick) go = "document.getElementById('link').click();";
  // The host-load case leaves `go` empty, so the page's timer does nothing and the navigation
  // comes only from QUORV_LoadURL below.
  if (navigation.way == Way::kScript || navigation.way == Way::kRedirect) {
    go = "location.href = '" + address + "';";
  }
  // The navigation runs 50 ms after the page's load event, so it starts only after the start page
  // has finished.
  const std::string start = site_.Page(
      "/start.html", "<!doctype html><a id='link' href='" + address +
                         "'>on</a><script>window.marker = 'start';"
                         "addEventListener('load', () => setTimeout(() => { " + go +
                         " }, 50));</script>");
  ASSERT_EQ(QUORV_SetOption("allowed-origins", (OriginOf(start) + " file:").c_str()), 1);
  ASSERT_EQ(Start(start.c_str(), 320, 240), 1);
  ASSERT_TRUE(WaitForEvent(QUORV_EVENT_LOAD_FINISHED));
  // Issued after LOAD_FINISHED, so it cannot be taken for part of the start page's own load.
  if (navigation.way == Way::kHostLoad) QUORV_LoadURL(address.c_str());

  if (navigation.allowed) {
    ASSERT_TRUE(PumpUntil([&] { return Logged("arrived"); }));
    EXPECT_TRUE(Events(QUORV_EVENT_LOAD_FAILED).empty());
    return;
  }
  ASSERT_TRUE(WaitForEvent(QUORV_EVENT_LOAD_FAILED));
  const std::vector<EventRecord> failed = Events(QUORV_EVENT_LOAD_FAILED);
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].value, QUORV_LOAD_FAILED_BLOCKED);
  // The failure names the final target, not `address`; for a redirect these differ, so the block
  // is reported for the hop that was refused.
  EXPECT_EQ(failed[0].text, target);
  // The view stays on its page, and the refused document never ran.
  PumpFor(std::chrono::milliseconds(500));
  // The JSON string "start" shows that the start document is still the one shown.
  EXPECT_EQ(Evaluate("window.marker"), "\"start\"");
  EXPECT_FALSE(Logged("arrived"));
  for (const std::string& url : Texts(QUORV_EVENT_URL_CHANGED)) EXPECT_EQ(url, start);
  EXPECT_EQ(Texts(QUORV_EVENT_LOAD_FINISHED), std::vector<std::string>{start});
}

// Each instance is named after its case, for example Navigations/AllowedOrigins.RefusedRedirect/0.
INSTANTIATE_TEST_SUITE_P(Navigations, AllowedOrigins, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<NavigationCase>& info) {
                           return std::string(info.param.name);
                         });

// A refused load of the host's leaves the load under way to finish.
TEST_F(AllowedOrigins, ARefusedHostLoadLeavesTheLoadUnderWay) {
  // The page is served after an 800 ms delay, so the refused load arrives while it is still
  // loading.
  const std::string start =
      site_.Page("/slow.html", "<!doctype html><p>slow</p>", std::chrono::milliseconds(800));
  const std::string elsewhere = other_site_.Page("/elsewhere.html", "<!doctype html>");
  ASSERT_EQ(QUORV_SetOption("allowed-origins", OriginOf(start).c_str()), 1);
  ASSERT_EQ(Start(start.c_str(), 320, 240), 1);
  ASSERT_TRUE(WaitForEvent(QUORV_EVENT_LOAD_STARTED));
  QUORV_LoadURL(elsewhere.c_str());
  ASSERT_TRUE(WaitForEvent(QUORV_EVENT_LOAD_FINISHED));
  EXPECT_EQ(Texts(QUORV_EVENT_LOAD_FINISHED), std::vector<std::string>{start});
  ASSERT_EQ(Events(QUORV_EVENT_LOAD_FAILED).size(), 1u);
  EXPECT_EQ(Events(QUORV_EVENT_LOAD_FAILED)[0].value, QUORV_LOAD_FAILED_BLOCKED);
  EXPECT_EQ(Events(QUORV_EVENT_LOAD_FAILED)[0].text, elsewhere);
}

TEST_F(AllowedOrigins, SubFramesGoAnywhere) {
  // The framed page posts a message to its parent. The parent logs the message with its origin, so
  // a logged "framed <origin>" proves the frame's document ran on other_site_.
  const std::string framed = other_site_.Page(
      "/framed.html", "<!doctype html><script>parent.postMessage('framed', '*');</script>");
  const std::string start = site_.Page(
      "/start.html", "<!doctype html><script>addEventListener('message', event => "
                     "console.log(event.data + ' ' + event.origin));</script><iframe src='" +
                         framed + "'></iframe>");
  ASSERT_EQ(QUORV_SetOption("allowed-origins", OriginOf(start).c_str()), 1);
  ASSERT_EQ(Start(start.c_str(), 320, 240), 1);
  ASSERT_TRUE(PumpUntil([&] { return Logged("framed " + OriginOf(framed)); }));
  EXPECT_TRUE(Events(QUORV_EVENT_LOAD_FAILED).empty());
}

TEST_F(AllowedOrigins, MalformedListsAreRefusedAndAnEmptyOneAllowsAll) {
  for (const char* malformed :
       {"example.org", "https://example.org/", "https://example.org/path", "null", "file://",
        "https://example.org:99999", ":", "https://", "https://a b", "https://user@example.org"}) {
    EXPECT_EQ(QUORV_SetOption("allowed-origins", malformed), 0) << malformed;
  }
  // Entries are separated by spaces, leading, trailing and doubled spaces are accepted, and bare
  // schemes such as "file:" are valid entries.
  for (const char* good : {"https://example.org", "http://127.0.0.1:8080 file: app:",
                           " https://example.org  http://[::1]:80 ", ""}) {
    EXPECT_EQ(QUORV_SetOption("allowed-origins", good), 1) << good;
  }
}

}  // namespace
