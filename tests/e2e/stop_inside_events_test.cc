// The events a page's requests raise (a file chooser, a download, a right-click, the caret) can
// stop the engine from inside their own callback: nothing more arrives, no engine process stays,
// and what waited (the chooser, the download in progress) ends with the engine.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "event_host.h"
#include "http_page_server.h"

namespace {

namespace fs = std::filesystem;

// A file input at the top left, a text field below it, empty body to the right.
const char kPage[] = R"(<body style="margin:0">
<input id=file type=file style="position:absolute;left:0;top:0;width:100px;height:40px">
<input id=text style="position:absolute;left:0;top:50px;width:100px;height:30px">
</body>)";

class StopInsideEvents : public EventHost {
 protected:
  void Click(int x, int y, int button) {
    QUORV_MouseButton(x, y, button, 1, 0);
    QUORV_MouseButton(x, y, button, 0, 0);
  }
};

TEST_F(StopInsideEvents, EachBrowserFeatureEventCanStopTheEngine) {
  char pattern[] = "/tmp/quorvane-stop-downloads-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string directory = pattern;
  HttpPageServer server;
  const std::string page = server.Page("/", kPage);
  const std::string endless = server.Endless("/endless", "endless.bin");
  struct Case {
    int32_t event;
    std::function<void()> raise;
  };
  const Case cases[] = {
      {QUORV_EVENT_FILE_CHOOSER, [&] { Click(50, 20, QUORV_BUTTON_LEFT); }},
      {QUORV_EVENT_CARET, [&] { Click(50, 65, QUORV_BUTTON_LEFT); }},
      {QUORV_EVENT_CONTEXT_MENU, [&] { Click(200, 20, QUORV_BUTTON_RIGHT); }},
      {QUORV_EVENT_DOWNLOAD, [&] { QUORV_LoadURL(endless.c_str()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    events_.clear();
    bool stopped = false;
    std::size_t seen_at_stop = 0;
    on_event_ = [&](const EventRecord& event) {
      if (event.type != c.event || stopped) return;
      stopped = true;
      seen_at_stop = events_.size();
      Stop();
    };
    ASSERT_EQ(QUORV_SetOption("download-directory", directory.c_str()), 1);
    ASSERT_EQ(Start(page.c_str(), 300, 100), 1);
    ASSERT_TRUE(PumpUntil([&] { return !Events(QUORV_EVENT_LOAD_FINISHED).empty(); }));
    c.raise();
    ASSERT_TRUE(PumpUntil([&] { return stopped; }));
    PumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(events_.size(), seen_at_stop);
    EXPECT_TRUE(EngineChildren().empty());
    on_event_ = nullptr;
  }
  ASSERT_EQ(QUORV_SetOption("download-directory", ""), 1);
  EXPECT_TRUE(fs::is_empty(directory)) << "the download in progress ended with the engine";
  fs::remove_all(directory);
}

}  // namespace
