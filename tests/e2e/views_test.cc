// Several views in one process through the exported calls: each view's frames reach its own
// callback at its own size, a view destroyed is silent at once, even from inside its own
// callback, and ids that name no view do nothing.
#include <cstddef>
#include <functional>
#include <string>

#include "event_host.h"
#include "library_host.h"

namespace {

// What one view's frame callback saw last.
struct SeenFrames {
  int count = 0;
  int width = 0;
  int height = 0;
  Rgba center{};
  Rgba corner{};  // the bottom-right pixel
  int32_t destroy = 0;  // a view the callback destroys, when not 0
};

Rgba PixelOf(const QUORV_Frame* frame, int x, int y) {
  const uint8_t* p = frame->pixels + std::size_t(y) * frame->stride + std::size_t(x) * 4;
  return Rgba{p[0], p[1], p[2], p[3]};
}

void RecordViewFrame(const QUORV_Frame* frame, void* user) {
  auto* seen = static_cast<SeenFrames*>(user);
  ++seen->count;
  seen->width = frame->width;
  seen->height = frame->height;
  seen->center = PixelOf(frame, frame->width / 2, frame->height / 2);
  seen->corner = PixelOf(frame, frame->width - 1, frame->height - 1);
  if (seen->destroy) QUORV_DestroyView(seen->destroy);
}

// A page that repaints at every animation frame, so that a view showing it never stops painting.
std::string AnimatedPage() {
  return HtmlPage(
      "<html><body style='margin:0'><script>let n = 0; function paint() {"
      "document.body.style.background = n++ % 2 ? 'red' : 'blue'; requestAnimationFrame(paint); }"
      "paint();</script></body></html>");
}

// A page whose colour tells the last kind of input it got; its field, covering it, has the focus.
std::string InputPage() {
  return HtmlPage(
      "<html><body style='margin:0;height:100vh;background:white'>"
      "<input id=f style='position:fixed;left:0;top:0;width:100%;height:100%;opacity:0'><script>"
      "const paint = colour => () => { document.body.style.background = colour; };"
      "addEventListener('mousemove', paint('red')); addEventListener('mousedown', paint('lime'));"
      "addEventListener('wheel', paint('blue')); addEventListener('keydown', paint('yellow'));"
      "addEventListener('input', paint('aqua')); document.getElementById('f').focus();"
      "</script></body></html>");
}

const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};
const Rgba kBlue{0, 0, 255, 255};
const Rgba kYellow{255, 255, 0, 255};

class Views : public LibraryHost {
 protected:
  void TearDown() override {
    LibraryHost::TearDown();
    QUORV_SetScale(1);
    QUORV_SetBackgroundColor(0xFFFFFFFF);
  }
};

TEST_F(Views, EveryViewPaintsItsOwnPageAtItsOwnSizeIntoItsOwnCallback) {
  struct Case {
    const char* background;
    const char* marker;
    int width, height;
    Rgba center, corner;
  };
  // The first is the main view.
  const Case cases[] = {
      {"red", "blue", 160, 90, kRed, kBlue},
      {"lime", "red", 200, 120, kGreen, kRed},
      {"blue", "yellow", 64, 48, kBlue, kYellow},
  };
  ASSERT_GT(Start(MarkerPage(cases[0].background, cases[0].marker).c_str(), cases[0].width,
                  cases[0].height),
            0);
  SeenFrames seen[3];
  int32_t ids[3] = {QUORV_MainView(), 0, 0};
  ASSERT_GT(ids[0], 0);
  QUORV_ViewSetFrameCallback(ids[0], &RecordViewFrame, &seen[0]);
  for (int i = 1; i < 3; ++i) {
    ids[i] = QUORV_CreateView(MarkerPage(cases[i].background, cases[i].marker).c_str(),
                              cases[i].width, cases[i].height);
    ASSERT_GT(ids[i], ids[i - 1]);
    QUORV_ViewSetFrameCallback(ids[i], &RecordViewFrame, &seen[i]);
  }
  const auto shows = [&](int i) {
    return seen[i].width == cases[i].width && seen[i].height == cases[i].height &&
           seen[i].center == cases[i].center && seen[i].corner == cases[i].corner;
  };
  EXPECT_TRUE(PumpUntil([&] { return shows(0) && shows(1) && shows(2); }));
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].width, cases[i].width);
    EXPECT_EQ(seen[i].height, cases[i].height);
    EXPECT_EQ(seen[i].center, cases[i].center);
    EXPECT_EQ(seen[i].corner, cases[i].corner);
  }
  // The paint callback stays the main view's.
  EXPECT_EQ(PixelAt(cases[0].width / 2, cases[0].height / 2), kRed);

  // A view's size and page are its own: changing them leaves the others as they are.
  QUORV_ViewSetViewport(ids[2], 100, 30);
  QUORV_ViewLoadURL(ids[1], MarkerPage("yellow", "blue").c_str());
  EXPECT_TRUE(PumpUntil([&] {
    return seen[2].width == 100 && seen[2].height == 30 && seen[2].corner == kYellow &&
           seen[1].center == kYellow && seen[1].corner == kBlue;
  }));
  EXPECT_EQ(seen[1].width, 200);
  EXPECT_TRUE(shows(0));
  // The main view's viewport is the paint callback's, which reads frames at the size it was told.
  width_ = 120;
  height_ = 60;
  QUORV_ViewSetViewport(ids[0], 120, 60);
  EXPECT_TRUE(PumpUntil([&] { return seen[0].width == 120 && seen[0].height == 60; }));
}

TEST_F(Views, AViewDestroyedFromInsideItsFrameCallbackIsSilentAtOnce) {
  ASSERT_GT(Start(MarkerPage("red", "blue").c_str(), 64, 48), 0);
  SeenFrames doomed;
  SeenFrames other;
  doomed.destroy = QUORV_CreateView(AnimatedPage().c_str(), 64, 48);
  const int32_t kept = QUORV_CreateView(AnimatedPage().c_str(), 64, 48);
  ASSERT_GT(doomed.destroy, 0);
  QUORV_ViewSetFrameCallback(doomed.destroy, &RecordViewFrame, &doomed);
  QUORV_ViewSetFrameCallback(kept, &RecordViewFrame, &other);
  ASSERT_TRUE(PumpUntil([&] { return doomed.count > 0 && other.count > 0; }));
  // The other view keeps painting its animation; the destroyed one never calls again.
  const int others_before = other.count;
  EXPECT_TRUE(PumpUntil([&] { return other.count > others_before + 10; }));
  EXPECT_EQ(doomed.count, 1);
  // Its id names nothing any more, and is not given again.
  QUORV_ViewSetFrameCallback(doomed.destroy, &RecordViewFrame, &doomed);
  QUORV_ViewSetViewport(doomed.destroy, 80, 60);
  PumpFor(std::chrono::milliseconds(300));
  EXPECT_EQ(doomed.count, 1);
  EXPECT_GT(QUORV_CreateView(nullptr, 10, 10), kept);
}

TEST_F(Views, IdsThatNameNoViewDoNothing) {
  EXPECT_EQ(QUORV_MainView(), 0);
  EXPECT_EQ(QUORV_CreateView("about:blank", 10, 10), 0);
  ASSERT_GT(Start(MarkerPage("red", "blue").c_str(), 64, 48), 0);
  const int32_t main = QUORV_MainView();
  SeenFrames seen;
  const int32_t created = QUORV_CreateView(MarkerPage("lime", "red").c_str(), 32, 32);
  QUORV_ViewSetFrameCallback(created, &RecordViewFrame, &seen);
  ASSERT_TRUE(PumpUntil([&] { return seen.corner == kRed; }));
  QUORV_DestroyView(created);
  const int seen_before = seen.count;
  // Destroyed, never made and 0; the main view is not destroyed here.
  for (const int32_t id : {created, created + 1000, 0}) {
    SCOPED_TRACE(id);
    QUORV_DestroyView(id);
    QUORV_ViewLoadURL(id, "about:blank");
    QUORV_ViewSetViewport(id, 20, 20);
    QUORV_ViewSetFrameCallback(id, &RecordViewFrame, &seen);
  }
  QUORV_DestroyView(main);
  EXPECT_EQ(QUORV_MainView(), main);
  const int painted = frames_;
  Resize(80, 40);
  EXPECT_TRUE(PumpUntil([&] { return frames_ > painted && PixelAt(79, 39) == kBlue; }));
  EXPECT_EQ(seen.count, seen_before);

  // A restart brings back only the main view, under a new id.
  Stop();
  EXPECT_EQ(QUORV_MainView(), 0);
  ASSERT_GT(Start(MarkerPage("red", "blue").c_str(), 64, 48), 0);
  EXPECT_GT(QUORV_MainView(), created);
  QUORV_ViewSetViewport(created, 20, 20);
  PumpFor(std::chrono::milliseconds(200));
  EXPECT_EQ(seen.count, seen_before);
}

TEST_F(Views, EveryViewHasItsOwnBackgroundAndScale) {
  const std::string bare = HtmlPage("<html><body></body></html>");
  QUORV_SetBackgroundColor(0x0000FFFF);
  QUORV_SetScale(2);
  ASSERT_GT(Start(bare.c_str(), 64, 48), 0);
  const int32_t main = QUORV_MainView();
  SeenFrames main_seen;
  SeenFrames seen;
  QUORV_ViewSetFrameCallback(main, &RecordViewFrame, &main_seen);
  const int32_t created = QUORV_CreateView(bare.c_str(), 40, 30);
  QUORV_ViewSetFrameCallback(created, &RecordViewFrame, &seen);
  const Rgba white{255, 255, 255, 255};
  const auto main_shows = [&](int width, int height, Rgba colour) {
    return main_seen.width == width && main_seen.height == height && main_seen.center == colour;
  };
  const auto created_shows = [&](int width, int height, Rgba colour) {
    return seen.width == width && seen.height == height && seen.center == colour;
  };
  // The main view takes the defaults; a created view starts opaque white at scale 1.
  EXPECT_TRUE(PumpUntil([&] { return main_shows(128, 96, kBlue) && created_shows(40, 30, white); }));

  QUORV_ViewSetBackgroundColor(created, 0x00FF00FF);
  QUORV_ViewSetScale(created, 2);
  EXPECT_TRUE(PumpUntil([&] { return created_shows(80, 60, kGreen); }));
  EXPECT_TRUE(main_shows(128, 96, kBlue));

  // Set for the main view, a look is that view's; setting a default brings the defaults back to
  // it, and leaves created views as they are.
  QUORV_ViewSetScale(main, 1);
  QUORV_ViewSetBackgroundColor(main, 0xFF0000FF);
  EXPECT_TRUE(PumpUntil([&] { return main_shows(64, 48, kRed); }));
  QUORV_SetScale(2);
  QUORV_SetBackgroundColor(0xFFFF00FF);
  EXPECT_TRUE(PumpUntil([&] { return main_shows(128, 96, kYellow); }));
  PumpFor(std::chrono::milliseconds(200));
  EXPECT_TRUE(created_shows(80, 60, kGreen));
}

TEST_F(Views, InputGivenToOneViewReachesOnlyIt) {
  const Rgba white{255, 255, 255, 255};
  const Rgba aqua{0, 255, 255, 255};
  ASSERT_GT(Start(InputPage().c_str(), 64, 48), 0);
  const int32_t views[3] = {QUORV_MainView(), QUORV_CreateView(InputPage().c_str(), 64, 48),
                            QUORV_CreateView(InputPage().c_str(), 64, 48)};
  SeenFrames seen[3];
  for (int i = 0; i < 3; ++i) {
    QUORV_ViewSetFrameCallback(views[i], &RecordViewFrame, &seen[i]);
    QUORV_ViewSetFocus(views[i], 1);
  }
  ASSERT_TRUE(PumpUntil([&] {
    return seen[0].center == white && seen[1].center == white && seen[2].center == white;
  }));
  PumpFor(std::chrono::milliseconds(300));  // the pages' scripts have run
  struct Case {
    const char* call;
    std::function<void(int32_t)> send;
    Rgba shows;
  };
  const Case cases[] = {
      {"move", [](int32_t view) { QUORV_ViewMouseMove(view, 30, 20, 0); }, kRed},
      {"button",
       [](int32_t view) { QUORV_ViewMouseButton(view, 30, 20, QUORV_BUTTON_LEFT, 1, 0); }, kGreen},
      {"wheel", [](int32_t view) { QUORV_ViewMouseWheel(view, 30, 20, 0, 40, 0); }, kBlue},
      {"key", [](int32_t view) { QUORV_ViewKeyEvent(view, "a", "KeyA", 1, 0); }, kYellow},
      {"text", [](int32_t view) { QUORV_ViewTextInput(view, "x"); }, aqua},
  };
  // Each case goes to the middle view; the main view and the last stay white.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    c.send(views[1]);
    EXPECT_TRUE(PumpUntil([&] { return seen[1].center == c.shows; }, std::chrono::seconds(10)));
  }
  PumpFor(std::chrono::milliseconds(300));
  EXPECT_EQ(seen[0].center, white);
  EXPECT_EQ(seen[2].center, white);
  // The calls without a view act on the main view only.
  QUORV_MouseMove(10, 10, 0);
  EXPECT_TRUE(PumpUntil([&] { return seen[0].center == kRed; }));
  EXPECT_EQ(seen[2].center, white);
}

// A page with one text field at the top left, 20 pixels square, that turns lime once focused.
std::string FieldPage() {
  return HtmlPage(
      "<html><body style='margin:0;background:white'>"
      "<input id=f style='position:fixed;left:0;top:0;width:20px;height:20px;border:0'><script>"
      "f.addEventListener('focus', () => { document.body.style.background = 'lime'; });"
      "</script></body></html>");
}

class ViewEvents : public EventHost {};

// Views sharing a web process keep apart what their focused nodes are: a field focused in a
// created view does not hide the main view's own focus on a field from the host.
TEST_F(ViewEvents, EachViewHearsOfItsOwnFocusedField) {
  ASSERT_GT(Start(FieldPage().c_str(), 64, 48), 0);
  SeenFrames main_seen;
  SeenFrames seen;
  QUORV_ViewSetFrameCallback(QUORV_MainView(), &RecordViewFrame, &main_seen);
  const int32_t created = QUORV_CreateView(FieldPage().c_str(), 64, 48);
  QUORV_ViewSetFrameCallback(created, &RecordViewFrame, &seen);
  const Rgba white{255, 255, 255, 255};
  ASSERT_TRUE(PumpUntil([&] { return main_seen.center == white && seen.center == white; }));
  ASSERT_EQ(WebProcesses().size(), 1u);

  QUORV_ViewSetFocus(created, 1);
  QUORV_ViewMouseButton(created, 10, 10, QUORV_BUTTON_LEFT, 1, 0);
  QUORV_ViewMouseButton(created, 10, 10, QUORV_BUTTON_LEFT, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return seen.center == kGreen; }));
  PumpFor(std::chrono::milliseconds(300));  // the created view's notice has gone out
  EXPECT_TRUE(Events(QUORV_EVENT_FOCUS_EDITABLE).empty());

  QUORV_MouseButton(10, 10, QUORV_BUTTON_LEFT, 1, 0);
  QUORV_MouseButton(10, 10, QUORV_BUTTON_LEFT, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return main_seen.center == kGreen; }));
  ASSERT_TRUE(WaitForEvent(QUORV_EVENT_FOCUS_EDITABLE));
  EXPECT_EQ(Events(QUORV_EVENT_FOCUS_EDITABLE).front().value, 1);
}

}  // namespace
