// Who sent a query: the origin of the calling frame and whether it is the main frame, as the
// engine knows them, whatever the page's script claims.
#include <map>
#include <optional>
#include <string>

#include "http_page_server.h"
#include "library_host.h"

namespace {

struct Sender {
  int64_t id;
  std::optional<std::string> origin;  // none for NULL
  int32_t main_frame;
};

class QueryOrigin : public LibraryHost {
 protected:
  void SetUp() override {
    LibraryHost::SetUp();
    QUORV_SetQueryCallback(&QueryOrigin::Record, this);
  }
  void TearDown() override {
    LibraryHost::TearDown();
    QUORV_SetQueryCallback(nullptr, nullptr);
  }
  static void Record(int64_t id, const char* request, int32_t, void* user) {
    const char* origin = QUORV_QueryOrigin(id);
    static_cast<QueryOrigin*>(user)->senders_[request] =
        Sender{id, origin ? std::optional<std::string>(origin) : std::nullopt,
               QUORV_QueryFromMainFrame(id)};
  }

  std::map<std::string, Sender> senders_;  // by request
};

// http://127.0.0.1:PORT of a page address.
std::string OriginOf(const std::string& address) {
  return address.substr(0, address.find('/', std::string("http://").size()));
}

std::string Ask(const std::string& request) {
  return "<script>cefQuery({request: '" + request + "', persistent: true});</script>";
}

TEST_F(QueryOrigin, EachQueryNamesItsFrame) {
  HttpPageServer site, other_site;
  const std::string same = site.Page("/same.html", Ask("same-origin frame"));
  const std::string other = other_site.Page("/other.html", Ask("cross-origin frame"));
  // The main frame claims another origin in its own world: the engine does not read that one.
  const std::string page = site.Page(
      "/main.html",
      "<!doctype html><script>Object.defineProperty(window, 'origin', "
      "{value: 'https://bank.example'});</script>" +
          Ask("main frame") + "<iframe src='" + same + "'></iframe><iframe src='" + other +
          "'></iframe><iframe sandbox='allow-scripts' srcdoc=\"" + Ask("sandboxed frame") +
          "\"></iframe><iframe src=\"data:text/html," + Ask("data frame") + "\"></iframe>");
  ASSERT_EQ(Start(page.c_str(), 320, 240), 1);
  ASSERT_TRUE(PumpUntil([&] { return senders_.size() == 5; }))
      << senders_.size() << " queries; the first: " << senders_.begin()->first;

  const struct {
    const char* request;
    std::string origin;
    int32_t main_frame;
  } kExpected[] = {
      {"main frame", OriginOf(page), 1},
      {"same-origin frame", OriginOf(page), 0},
      {"cross-origin frame", OriginOf(other), 0},
      {"sandboxed frame", "null", 0},
      {"data frame", "null", 0},
  };
  for (const auto& expected : kExpected) {
    SCOPED_TRACE(expected.request);
    const Sender& sender = senders_.at(expected.request);
    EXPECT_EQ(sender.origin, expected.origin);
    EXPECT_EQ(sender.main_frame, expected.main_frame);
    // Still known after the callback, while the query is pending.
    ASSERT_NE(QUORV_QueryOrigin(sender.id), nullptr);
    EXPECT_EQ(QUORV_QueryOrigin(sender.id), expected.origin);
  }
  EXPECT_NE(OriginOf(page), OriginOf(other));

  // A persistent query's success keeps it pending; a failure ends it.
  const int64_t main = senders_.at("main frame").id;
  QUORV_QuerySuccess(main, "still pending");
  EXPECT_EQ(QUORV_QueryFromMainFrame(main), 1);
  QUORV_QueryFailure(main, 1, "ended");
  EXPECT_EQ(QUORV_QueryOrigin(main), nullptr);
  EXPECT_EQ(QUORV_QueryFromMainFrame(main), -1);
  // Unknown ids.
  for (const int64_t unknown : {int64_t(0), int64_t(-1), main + 1000000}) {
    EXPECT_EQ(QUORV_QueryOrigin(unknown), nullptr);
    EXPECT_EQ(QUORV_QueryFromMainFrame(unknown), -1);
  }
  // A navigation ends the rest.
  const int64_t framed = senders_.at("cross-origin frame").id;
  QUORV_LoadURL("about:blank");
  ASSERT_TRUE(PumpUntil([&] { return QUORV_QueryOrigin(framed) == nullptr; }));
  EXPECT_EQ(QUORV_QueryFromMainFrame(framed), -1);
}

}  // namespace
