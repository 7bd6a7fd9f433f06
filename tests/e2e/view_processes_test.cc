// Where views run and what a dying web process does to them: with "view-processes" "shared" (the
// default) every view is in the main view's web process, with "separate" each in its own; a web
// process that dies takes every view in it, each comes back by itself, and each view counts its
// own quick failures.
#include <signal.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "library_host.h"

namespace {

// One view under watch: what its frames and its events showed.
struct WatchedView {
  int32_t id = 0;
  std::string page;
  Rgba marker{};
  int frames = 0;
  Rgba corner{};  // the bottom-right pixel of its last frame
  int renderers_gone = 0;
  int process = 0;  // its own web process, when it got one
};

void RecordViewFrame(const QUORV_Frame* frame, void* user) {
  auto* view = static_cast<WatchedView*>(user);
  ++view->frames;
  const uint8_t* p = frame->pixels + std::size_t(frame->height - 1) * frame->stride +
                     std::size_t(frame->width - 1) * 4;
  view->corner = Rgba{p[0], p[1], p[2], p[3]};
}

void RecordViewEvent(int32_t type, int64_t, const char*, void* user) {
  if (type == QUORV_EVENT_RENDERER_GONE) ++static_cast<WatchedView*>(user)->renderers_gone;
}

// A white page with `marker` in its bottom-right pixel and a random colour in its top-left one, so
// that each load of it paints a frame unlike the last (the frame callback skips a frame with no
// change).
std::string ViewPage(const std::string& marker) {
  return HtmlPage(
      "<html><body style='margin:0;background:white'>"
      "<div id=r style='position:fixed;left:0;top:0;width:1px;height:1px'></div>"
      "<div style='position:fixed;right:0;bottom:0;width:1px;height:1px;background:" + marker +
      "'></div><script>r.style.background = 'rgb(' + [0, 0, 0].map(() =>"
      " Math.floor(Math.random() * 256)) + ')'</script></body></html>");
}

const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};
const Rgba kBlue{0, 0, 255, 255};

class ViewProcesses : public LibraryHost {
 protected:
  void TearDown() override {
    LibraryHost::TearDown();
    QUORV_SetOption("view-processes", "shared");
  }

  // Starts the main view and creates two more, one after the other, each with its own marker;
  // each is painting its page before the next is made, so that a web process that appears then is
  // that view's.
  void StartViews() {
    const char* const markers[] = {"red", "lime", "blue"};
    const Rgba colours[] = {kRed, kGreen, kBlue};
    for (std::size_t i = 0; i < views_.size(); ++i) {
      WatchedView& view = views_[i];
      view.page = ViewPage(markers[i]);
      view.marker = colours[i];
      const std::vector<int> before = WebProcesses();
      if (i == 0) {
        ASSERT_GT(Start(view.page.c_str(), 64, 48), 0);
        view.id = QUORV_MainView();
      } else {
        view.id = QUORV_CreateView(view.page.c_str(), 64, 48);
      }
      ASSERT_GT(view.id, 0);
      Watch(view);
      ASSERT_TRUE(PumpUntil([&] { return Shows(view); })) << "view " << i << " does not paint";
      for (int pid : WebProcesses()) {
        if (std::find(before.begin(), before.end(), pid) == before.end()) view.process = pid;
      }
    }
    // Static pages: once they settle no view paints until something happens to it.
    PumpFor(std::chrono::milliseconds(500));
  }

  // What the test hears of a view: its frames and its events.
  void Watch(WatchedView& view) {
    QUORV_ViewSetFrameCallback(view.id, &RecordViewFrame, &view);
    QUORV_ViewSetEventCallback(view.id, &RecordViewEvent, &view);
  }

  static bool Shows(const WatchedView& view) {
    return view.frames > 0 && view.corner == view.marker;
  }

  // Kills every web process of this test's engine; the pids killed.
  static std::vector<int> KillWebProcesses() {
    std::vector<int> killed = WebProcesses();
    for (int pid : killed) EXPECT_EQ(kill(pid, SIGKILL), 0);
    return killed;
  }

  // Pumps until every view of `indices` has painted its page again since `frames` were counted.
  bool ComeBack(const std::vector<std::size_t>& indices, const std::array<int, 3>& frames) {
    return PumpUntil([&] {
      return std::all_of(indices.begin(), indices.end(), [&](std::size_t i) {
        return views_[i].frames > frames[i] && Shows(views_[i]);
      });
    });
  }

  std::array<int, 3> Frames() const {
    return {views_[0].frames, views_[1].frames, views_[2].frames};
  }

  std::array<WatchedView, 3> views_;
};

TEST_F(ViewProcesses, EveryViewRunsInTheWebProcessesTheOptionChooses) {
  for (const char* refused : {"", "Shared", "both", "separate "}) {
    EXPECT_EQ(QUORV_SetOption("view-processes", refused), 0) << refused;
  }
  struct Case {
    const char* value;
    std::size_t web_processes;
  };
  for (const Case& c : {Case{"shared", 1}, Case{"separate", 3}}) {
    SCOPED_TRACE(c.value);
    ASSERT_EQ(QUORV_SetOption("view-processes", c.value), 1);
    views_ = {};
    StartViews();
    EXPECT_EQ(WebProcesses().size(), c.web_processes);
    // It applies to the next start.
    EXPECT_EQ(QUORV_SetOption("view-processes", "shared"), 0);
    Stop();
  }
}

// The default: one web process for all, and all come back when it dies, each reloading its own
// page, still in one web process.
TEST_F(ViewProcesses, ADeadSharedWebProcessTakesEveryViewAndEachComesBack) {
  StartViews();
  ASSERT_EQ(WebProcesses().size(), 1u);
  const std::array<int, 3> before = Frames();
  ASSERT_EQ(KillWebProcesses().size(), 1u);
  EXPECT_TRUE(ComeBack({0, 1, 2}, before));
  for (const WatchedView& view : views_) EXPECT_EQ(view.renderers_gone, 1) << view.id;
  EXPECT_EQ(WebProcesses().size(), 1u);
}

TEST_F(ViewProcesses, WithSeparateProcessesADeadWebProcessTakesOnlyItsView) {
  ASSERT_EQ(QUORV_SetOption("view-processes", "separate"), 1);
  StartViews();
  ASSERT_NE(views_[1].process, 0);
  const std::array<int, 3> before = Frames();
  ASSERT_EQ(kill(views_[1].process, SIGKILL), 0);
  EXPECT_TRUE(ComeBack({1}, before));
  PumpFor(std::chrono::milliseconds(500));
  // The others neither reloaded nor heard of it, and their processes run on.
  EXPECT_EQ(views_[0].frames, before[0]);
  EXPECT_EQ(views_[2].frames, before[2]);
  EXPECT_EQ(views_[0].renderers_gone, 0);
  EXPECT_EQ(views_[1].renderers_gone, 1);
  EXPECT_EQ(views_[2].renderers_gone, 0);
  const std::vector<int> running = WebProcesses();
  for (std::size_t i : {0u, 2u}) {
    EXPECT_NE(std::find(running.begin(), running.end(), views_[i].process), running.end()) << i;
  }
  // A view's own web process goes with it.
  ASSERT_NE(views_[2].process, 0);
  QUORV_DestroyView(views_[2].id);
  EXPECT_TRUE(PumpUntil([&] {
    const std::vector<int> left = WebProcesses();
    return std::find(left.begin(), left.end(), views_[2].process) == left.end();
  }));
  EXPECT_EQ(WebProcesses().size(), 2u);
}

// A created view that goes while the web process it shares with the main view no longer responds
// leaves that process to the main view: it is not ended under the main view's page.
TEST_F(ViewProcesses, DestroyingAViewLeavesTheWebProcessItSharesRunning) {
  WatchedView& main = views_[0];
  ASSERT_GT(Start(MarkerPage("white", "red").c_str(), 64, 48), 0);
  main.id = QUORV_MainView();
  main.marker = kRed;
  Watch(main);
  ASSERT_TRUE(PumpUntil([&] { return Shows(main); }));
  const std::vector<int> shared = WebProcesses();
  ASSERT_EQ(shared.size(), 1u);
  // Its page spins once it has been drawn, and with it the web process.
  WatchedView& spinning = views_[1];
  spinning.marker = kGreen;
  spinning.id = QUORV_CreateView(
      HtmlPage("<body style='margin:0;background:lime'><script>requestAnimationFrame(() =>"
               " requestAnimationFrame(() => setTimeout(() => { for (;;) {} }, 200)))</script>")
          .c_str(),
      64, 48);
  Watch(spinning);
  ASSERT_TRUE(PumpUntil([&] { return Shows(spinning); }));
  // A click the web process does not answer makes WebKit call it unresponsive, after some 3 s
  // (a pointer move does not: WebKit does not wait for those).
  for (int i = 0; i < 10; ++i) {
    QUORV_ViewMouseButton(spinning.id, 10, 10, QUORV_BUTTON_LEFT, i % 2 == 0, 0);
    PumpFor(std::chrono::milliseconds(500));
  }
  QUORV_DestroyView(spinning.id);
  PumpFor(std::chrono::seconds(1));
  EXPECT_EQ(WebProcesses(), shared);
  EXPECT_EQ(main.renderers_gone, 0);
}

// Three views in one web process killed at every load: each view counts each death once, so all
// three are reloaded three times and given up on at the fourth; a host's load then brings back
// only the view it is for.
TEST_F(ViewProcesses, EveryViewCountsItsOwnQuickFailures) {
  StartViews();
  for (int death = 1; death <= 3; ++death) {
    SCOPED_TRACE(death);
    const std::array<int, 3> before = Frames();
    ASSERT_FALSE(KillWebProcesses().empty());
    ASSERT_TRUE(ComeBack({0, 1, 2}, before));
    // Killed again as soon as every view shows, well within a quick failure's time.
  }
  const std::array<int, 3> before = Frames();
  ASSERT_FALSE(KillWebProcesses().empty());
  PumpFor(std::chrono::seconds(3));
  EXPECT_TRUE(WebProcesses().empty());
  EXPECT_EQ(Frames(), before);
  for (const WatchedView& view : views_) EXPECT_EQ(view.renderers_gone, 4) << view.id;

  QUORV_ViewLoadURL(views_[1].id, views_[1].page.c_str());
  EXPECT_TRUE(ComeBack({1}, before));
  PumpFor(std::chrono::milliseconds(500));
  // The others do not load their pages again (WebKit may show the main view's page blank in the
  // new web process).
  for (std::size_t i : {0u, 2u}) {
    EXPECT_FALSE(views_[i].frames > before[i] && Shows(views_[i])) << i;
  }
  EXPECT_EQ(views_[0].renderers_gone, 4);
}

}  // namespace
