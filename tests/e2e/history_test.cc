// History, reload, stop and zoom of a view through the exported calls.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "event_host.h"

namespace {

class History : public EventHost {
 protected:
  bool WaitForFinished(const std::string& url, std::size_t count = 1) {
    return PumpUntil([&] {
      std::size_t seen = 0;
      for (const EventRecord& event : Events(QUORV_EVENT_LOAD_FINISHED)) {
        if (event.text == url) ++seen;
      }
      return seen >= count;
    });
  }
  bool WaitForHistory(int64_t value) {
    return PumpUntil([&] {
      const std::vector<EventRecord> history = Events(QUORV_EVENT_HISTORY);
      return !history.empty() && history.back().value == value;
    });
  }
  std::string LastTitle() const {
    const std::vector<std::string> titles = Texts(QUORV_EVENT_TITLE_CHANGED);
    return titles.empty() ? "" : titles.back();
  }
  std::string LastUrl() const {
    const std::vector<std::string> urls = Texts(QUORV_EVENT_URL_CHANGED);
    return urls.empty() ? "" : urls.back();
  }
};

TEST_F(History, BackForwardReloadAndTheHistoryEvent) {
  const std::string first = HtmlPage("<title>first</title>");
  const std::string second = HtmlPage("<title>second</title>");
  ASSERT_GT(Start(first.c_str(), 64, 64), 0);
  const int32_t view = QUORV_MainView();
  ASSERT_TRUE(WaitForFinished(first));
  // Nowhere to go: nothing happens.
  QUORV_ViewGoBack(view);
  QUORV_ViewGoForward(view);
  PumpFor(std::chrono::milliseconds(200));
  EXPECT_EQ(Events(QUORV_EVENT_LOAD_STARTED).size(), 1u);
  EXPECT_TRUE(Events(QUORV_EVENT_HISTORY).empty());

  QUORV_LoadURL(second.c_str());
  ASSERT_TRUE(WaitForFinished(second));
  EXPECT_TRUE(WaitForHistory(1));

  struct Step {
    void (*call)(int32_t);
    const std::string* lands_on;
    int64_t history;
  };
  const Step steps[] = {
      {&QUORV_ViewGoBack, &first, 2},
      {&QUORV_ViewGoForward, &second, 1},
      {&QUORV_ViewGoBack, &first, 2},
      {&QUORV_ViewReload, &first, 2},
  };
  int finished_first = 1;
  for (const Step& step : steps) {
    SCOPED_TRACE(*step.lands_on == first ? "first" : "second");
    const std::size_t finished = Events(QUORV_EVENT_LOAD_FINISHED).size();
    step.call(view);
    ASSERT_TRUE(PumpUntil([&] { return Events(QUORV_EVENT_LOAD_FINISHED).size() > finished; }));
    EXPECT_EQ(Events(QUORV_EVENT_LOAD_FINISHED).back().text, *step.lands_on);
    EXPECT_TRUE(WaitForHistory(step.history));
    const std::string title = *step.lands_on == first ? "first" : "second";
    EXPECT_TRUE(PumpUntil([&] { return LastTitle() == title; }));
    if (*step.lands_on == first) ++finished_first;
  }
  EXPECT_EQ(finished_first, 4);
  // Sent only when it changes: the reload kept it as it was.
  const std::vector<EventRecord> history = Events(QUORV_EVENT_HISTORY);
  for (std::size_t i = 1; i < history.size(); ++i) EXPECT_NE(history[i].value, history[i - 1].value);

  // Going elsewhere from the middle of the history drops what was forward of it.
  const std::string third = HtmlPage("<title>third</title>");
  QUORV_LoadURL(third.c_str());
  ASSERT_TRUE(WaitForFinished(third));
  EXPECT_TRUE(WaitForHistory(1));
  EXPECT_TRUE(Events(QUORV_EVENT_LOAD_FAILED).empty());
}

// A load stopped before it commits leaves the view on its page, with no failure reported.
TEST_F(History, StopLoadKeepsThePageShown) {
  struct Hold {
    int64_t id = 0;
  } hold;
  QUORV_SetResourceCallback(
      "slow", [](int64_t id, int32_t, const char*, void* user) { static_cast<Hold*>(user)->id = id; },
      &hold);
  const std::string first = HtmlPage("<title>first</title>");
  ASSERT_GT(Start(first.c_str(), 64, 64), 0);
  ASSERT_TRUE(WaitForFinished(first));
  QUORV_LoadURL("slow://never/answered.html");
  ASSERT_TRUE(PumpUntil([&] { return hold.id != 0; }));
  QUORV_ViewStopLoad(QUORV_MainView());
  PumpFor(std::chrono::milliseconds(300));
  // The answer to a stopped load comes to nothing.
  const std::string body = "<title>late</title>";
  QUORV_ResourceRespond(hold.id, 200, "text/html", body.data(), int64_t(body.size()));
  PumpFor(std::chrono::milliseconds(300));
  EXPECT_TRUE(Events(QUORV_EVENT_LOAD_FAILED).empty());
  EXPECT_EQ(Events(QUORV_EVENT_LOAD_FINISHED).size(), 1u);
  EXPECT_EQ(LastTitle(), "first");
  EXPECT_EQ(LastUrl(), first);
  QUORV_SetResourceCallback("slow", nullptr, nullptr);
}

// Page zoom scales CSS pixels: innerWidth is the view's width over the zoom, the frames keep the
// view's size, and devicePixelRatio does not follow the zoom.
TEST_F(History, ZoomScalesCssPixelsNotFrames) {
  const std::string page = HtmlPage(
      "<body style='margin:0'><div style='width:100px;height:50px;background:red'></div>"
      "<script>const tell = () => { document.title = innerWidth + ' ' + devicePixelRatio; };"
      "addEventListener('resize', tell); tell();</script>");
  ASSERT_GT(Start(page.c_str(), 400, 100), 0);
  const int32_t view = QUORV_MainView();
  ASSERT_TRUE(WaitForFinished(page));
  struct Size {
    int width = 0, height = 0;
  } size;
  QUORV_ViewSetFrameCallback(
      view,
      [](const QUORV_Frame* frame, void* user) {
        *static_cast<Size*>(user) = Size{frame->width, frame->height};
      },
      &size);
  struct Case {
    double zoom;
    const char* title;
  };
  const Case cases[] = {
      {2, "200 1"},
      {std::numeric_limits<double>::quiet_NaN(), "200 1"},  // ignored
      {0.5, "800 1"},
      {0.01, "1600 1"},  // clamped to 0.25
      {100, "80 1"},     // clamped to 5
      {1, "400 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    size = Size{};
    QUORV_ViewSetZoom(view, c.zoom);
    EXPECT_TRUE(PumpUntil([&] { return LastTitle() == c.title; }))
        << LastTitle();
    if (std::isnan(c.zoom)) continue;  // nothing changed, so no frame comes
    EXPECT_TRUE(PumpUntil([&] { return size.width != 0; }));
    EXPECT_EQ(size.width, 400);
    EXPECT_EQ(size.height, 100);
  }
}

}  // namespace
