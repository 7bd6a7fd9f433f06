// What a host hears of loads: each event names its own load, and a failed load says what kind of
// failure it was and where the view ended.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "event_host.h"
#include "http_page_server.h"

namespace {

using PageLoads = EventHost;

// An address on the loopback interface where nothing listens.
std::string RefusingAddress() {
  const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  close(probe);
  return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
}

// The load events (started, finished, failed), as "TYPE TEXT".
std::vector<std::string> LoadEvents(const std::vector<EventRecord>& events) {
  std::vector<std::string> loads;
  for (const EventRecord& event : events) {
    if (event.type == QUORV_EVENT_LOAD_STARTED) loads.push_back("started " + event.text);
    if (event.type == QUORV_EVENT_LOAD_FINISHED) loads.push_back("finished " + event.text);
    if (event.type == QUORV_EVENT_LOAD_FAILED) loads.push_back("failed");
  }
  return loads;
}

// Each failure follows another, as the address swung back to the one before on the way.
TEST_F(PageLoads, AFailedLoadTellsItsKindAndOnlyWhereTheViewEnds) {
  HttpPageServer server;
  const std::string plain = server.Page("/plain", "<p>plain</p>");
  const struct {
    std::string address;
    int64_t kind;
    const char* message;    // a part of the engine's message
    std::string ends_on;  // the view's address in the end, when not the one asked for
  } kCases[] = {
      {"http://quorvane.invalid/", QUORV_LOAD_FAILED_NAME, "quorvane.invalid", ""},
      {RefusingAddress(), QUORV_LOAD_FAILED_CONNECTION, "Connection refused", ""},
      {"http://127.0.0.1:9/", QUORV_LOAD_FAILED_BLOCKED, "restricted network port", "about:blank"},
      {"http://127.0.0.1:6000/", QUORV_LOAD_FAILED_BLOCKED, "restricted network port",
       "about:blank"},
      {server.Redirect("/to-port-9", "http://127.0.0.1:9/"), QUORV_LOAD_FAILED_BLOCKED,
       "restricted network port", "http://127.0.0.1:9/"},
      {"https" + plain.substr(4), QUORV_LOAD_FAILED_TLS, "TLS", ""},  // a server without TLS
  };
  ASSERT_EQ(Start(plain.c_str(), 64, 64), 1);
  ASSERT_TRUE(WaitForEvent(QUORV_EVENT_LOAD_FINISHED));
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.address);
    events_.clear();
    QUORV_LoadURL(c.address.c_str());
    ASSERT_TRUE(WaitForEvent(QUORV_EVENT_LOAD_FAILED));
    // WebKit's page about the failure loads meanwhile.
    PumpFor(std::chrono::milliseconds(700));
    const std::vector<std::string> loads = {"started " + c.address, "failed"};
    EXPECT_EQ(LoadEvents(events_), loads);
    const EventRecord failed = Events(QUORV_EVENT_LOAD_FAILED).at(0);
    EXPECT_EQ(failed.value, c.kind);
    EXPECT_NE(failed.text.find(c.message), std::string::npos) << failed.text;
    std::vector<std::string> addresses = {c.address};
    if (!c.ends_on.empty()) addresses.push_back(c.ends_on);
    EXPECT_EQ(Texts(QUORV_EVENT_URL_CHANGED), addresses);
  }
  events_.clear();
  QUORV_LoadURL(plain.c_str());
  ASSERT_TRUE(WaitForEvent(QUORV_EVENT_LOAD_FINISHED));
  EXPECT_EQ(Events(QUORV_EVENT_LOAD_FINISHED).at(0).value, 200);
  EXPECT_EQ(Texts(QUORV_EVENT_URL_CHANGED), std::vector<std::string>{plain});
}

// The host asks for the next page as soon as this one's document is complete, while its load
// event still runs: the end of this load still names this page.
TEST_F(PageLoads, EveryLoadEventNamesItsOwnLoad) {
  HttpPageServer server;
  const std::string slow = server.Page("/slow", "<title>slow</title>", std::chrono::milliseconds(500));
  const std::string first = server.Page(
      "/first",
      "<script>document.addEventListener('readystatechange', () => {"
      "  if (document.readyState === 'complete') console.log('complete'); });"
      "addEventListener('load', () => { for (const end = Date.now() + 300; Date.now() < end;); });"
      "</script>");
  on_event_ = [&](const EventRecord& event) {
    if (event.type == QUORV_EVENT_CONSOLE && event.text == "complete") QUORV_LoadURL(slow.c_str());
  };
  ASSERT_EQ(Start(first.c_str(), 64, 64), 1);
  ASSERT_TRUE(PumpUntil([&] { return Events(QUORV_EVENT_LOAD_FINISHED).size() == 2; },
                        std::chrono::seconds(10)));
  PumpFor(std::chrono::milliseconds(200));
  const std::vector<std::string> loads = {"started " + first, "finished " + first,
                                          "started " + slow, "finished " + slow};
  EXPECT_EQ(LoadEvents(events_), loads);
  EXPECT_EQ(Texts(QUORV_EVENT_URL_CHANGED), (std::vector<std::string>{first, slow}));
  for (const EventRecord& finished : Events(QUORV_EVENT_LOAD_FINISHED)) {
    EXPECT_EQ(finished.value, 200) << finished.text;
  }
}

// A load the page starts names where it goes from its start on, as one the host asks for does.
TEST_F(PageLoads, ALoadThePageStartsNamesWhereItGoes) {
  HttpPageServer server;
  const std::string from = server.Page("/from", "<p>from</p>");
  const std::string next = server.Page("/next", "<title>next</title>");
  const std::string redirect = server.Redirect("/redirect", "/next");
  const struct {
    const char* how;
    std::string script;
    std::string started;
    std::string finished;
  } kCases[] = {
      {"script", "location.href = '/next'", next, next},
      {"link", "const a = document.createElement('a'); a.href = '/next';"
               "document.body.append(a); a.click()", next, next},
      {"form", "const f = document.createElement('form'); f.action = '/next';"
               "document.body.append(f); f.submit()", next + "?", next + "?"},
      {"redirect", "location.href = '/redirect'", redirect, next},
  };
  ASSERT_EQ(Start(from.c_str(), 64, 64), 1);
  ASSERT_TRUE(WaitForEvent(QUORV_EVENT_LOAD_FINISHED));
  for (const auto& c : kCases) {
    events_.clear();
    QUORV_LoadURL(from.c_str());
    ASSERT_TRUE(WaitForEvent(QUORV_EVENT_LOAD_FINISHED)) << c.how;
    events_.clear();
    QUORV_EvaluateScript(c.script.c_str());
    ASSERT_TRUE(WaitForEvent(QUORV_EVENT_LOAD_FINISHED)) << c.how;
    EXPECT_EQ(LoadEvents(events_),
              (std::vector<std::string>{"started " + c.started, "finished " + c.finished}))
        << c.how;
  }
}

// WebKit takes a renderer for stuck when it has not answered for 3 s, which a host that pumps
// twice a second makes a renderer do while it loads.
TEST_F(PageLoads, AHostThatPumpsTwiceASecondGetsItsPageLoaded) {
  const std::string page = HtmlPage("<title>loaded</title>");
  ASSERT_EQ(Start(page.c_str(), 64, 64), 1);
  EXPECT_TRUE(PumpSeldomUntil([&] { return !Events(QUORV_EVENT_LOAD_FINISHED).empty(); }, 40));
  EXPECT_EQ(Texts(QUORV_EVENT_LOAD_STARTED), std::vector<std::string>{page});
  EXPECT_TRUE(Events(QUORV_EVENT_RENDERER_GONE).empty());
}

}  // namespace
