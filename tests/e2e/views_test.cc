// Several views in one process through the exported calls: each view's frames, input, page talk
// and select popup are its own, a view destroyed is silent at once, even from inside its own
// callback, and ids that name no view do nothing.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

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
    QUORV_SetEventCallback(nullptr, nullptr);
    QUORV_SetQueryCallback(nullptr, nullptr);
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

// What one view's event and query callbacks heard.
struct Heard {
  struct Event {
    int32_t type;
    int64_t value;
    std::string text;
  };
  struct Query {
    int64_t id;
    std::string request;
    int32_t from_main_frame;
  };
  std::vector<Event> events;
  std::vector<Query> queries;
  std::string answer;  // answers every query with this text when not empty
  // Destroys `destroy` on the first event of type `destroy_on` (0: on the first query).
  int32_t destroy = 0;
  int32_t destroy_on = 0;

  void Listen(int32_t view) {
    QUORV_ViewSetEventCallback(view, &Heard::OnEvent, this);
    QUORV_ViewSetQueryCallback(view, &Heard::OnQuery, this);
  }
  static void OnEvent(int32_t type, int64_t value, const char* text, void* user) {
    auto* self = static_cast<Heard*>(user);
    self->events.push_back({type, value, text});
    if (self->destroy && self->destroy_on == type) QUORV_DestroyView(self->destroy);
  }
  static void OnQuery(int64_t id, const char* request, int32_t, void* user) {
    auto* self = static_cast<Heard*>(user);
    self->queries.push_back({id, request, QUORV_QueryFromMainFrame(id)});
    if (!self->answer.empty()) QUORV_QuerySuccess(id, self->answer.c_str());
    if (self->destroy && self->destroy_on == 0) {
      QUORV_DestroyView(self->destroy);
      self->ended_with_view = QUORV_QueryOrigin(id) == nullptr;
    }
  }
  bool ended_with_view = false;  // the query being heard was no longer pending once destroyed
  const Event* Find(int32_t type, int64_t value = -1) const {
    for (const Event& event : events) {
      if (event.type == type && (value < 0 || event.value == value)) return &event;
    }
    return nullptr;
  }
  bool Saw(int32_t type, const std::string& text) const {
    return std::any_of(events.begin(), events.end(), [&](const Event& event) {
      return event.type == type && event.text == text;
    });
  }
  std::size_t Count(int32_t type) const {
    return std::count_if(events.begin(), events.end(),
                         [&](const Event& event) { return event.type == type; });
  }
};

// A page titled `name` that asks the host "ask <name>" once loaded and takes the answer, or the
// failure, as its title.
std::string AskingPage(const std::string& name) {
  return HtmlPage("<html><head><title>" + name + "</title></head><body><script>"
                  "addEventListener('load', () => cefQuery({request: 'ask " + name + "',"
                  "  onSuccess: r => { document.title = 'got ' + r; },"
                  "  onFailure: (code, text) => { document.title = 'failed ' + text; }}));"
                  "</script></body></html>");
}

TEST_F(Views, AQueryReachesTheCallbackOfItsOwnViewAndIsAnsweredThere) {
  Heard defaults;
  QUORV_SetEventCallback(&Heard::OnEvent, &defaults);
  QUORV_SetQueryCallback(&Heard::OnQuery, &defaults);
  const char* const names[] = {"main", "hud", "menu"};
  ASSERT_GT(Start(AskingPage(names[0]).c_str(), 64, 48), 0);
  int32_t views[3] = {QUORV_MainView(), 0, 0};
  Heard heard[3];
  heard[0].Listen(views[0]);
  for (int i = 1; i < 3; ++i) views[i] = QUORV_CreateView(AskingPage(names[i]).c_str(), 64, 48);
  for (int i = 0; i < 3; ++i) {
    heard[i].answer = std::string("to ") + names[i];
    if (i > 0) heard[i].Listen(views[i]);
  }
  const auto answered = [&](int i) {
    return heard[i].Saw(QUORV_EVENT_TITLE_CHANGED, std::string("got to ") + names[i]);
  };
  EXPECT_TRUE(PumpUntil([&] { return answered(0) && answered(1) && answered(2); }));
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    ASSERT_EQ(heard[i].queries.size(), 1u);
    EXPECT_EQ(heard[i].queries[0].request, std::string("ask ") + names[i]);
    EXPECT_EQ(heard[i].queries[0].from_main_frame, 1);
    EXPECT_TRUE(answered(i));
    for (int j = 0; j < i; ++j) EXPECT_NE(heard[i].queries[0].id, heard[j].queries[0].id);
  }
  // The main view's own callbacks take the place of the defaults.
  EXPECT_TRUE(defaults.queries.empty());
  EXPECT_TRUE(defaults.events.empty());
}

TEST_F(Views, EveryViewHearsItsOwnLoadsTitlesAndScripts) {
  const auto page = [](const std::string& name) {
    return HtmlPage("<html><head><title>" + name + "</title></head><body><script>"
                    "const who = '" + name + "';</script></body></html>");
  };
  const char* const names[] = {"main", "hud", "menu"};
  ASSERT_GT(Start(page(names[0]).c_str(), 64, 48), 0);
  int32_t views[3] = {QUORV_MainView(), 0, 0};
  for (int i = 1; i < 3; ++i) views[i] = QUORV_CreateView(page(names[i]).c_str(), 64, 48);
  Heard heard[3];
  for (int i = 0; i < 3; ++i) heard[i].Listen(views[i]);
  const auto loaded = [&](int i) {
    return heard[i].Saw(QUORV_EVENT_LOAD_FINISHED, page(names[i])) &&
           heard[i].Saw(QUORV_EVENT_TITLE_CHANGED, names[i]);
  };
  ASSERT_TRUE(PumpUntil([&] { return loaded(0) && loaded(1) && loaded(2); }));

  struct Case {
    int view;
    const char* script;
    int32_t outcome;
    std::string text;
  };
  const Case cases[] = {
      {0, "who", QUORV_EVENT_SCRIPT_RESULT, "\"main\""},
      {1, "who + 1", QUORV_EVENT_SCRIPT_RESULT, "\"hud1\""},
      {2, "throw new Error(who)", QUORV_EVENT_SCRIPT_ERROR, "Error: menu"},
      {1, "throw new Error(who)", QUORV_EVENT_SCRIPT_ERROR, "Error: hud"},
  };
  std::vector<int64_t> ids;
  for (const Case& c : cases) {
    ids.push_back(QUORV_ViewEvaluateScript(views[c.view], c.script));
    ASSERT_GT(ids.back(), 0);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), ids.back()), 1);
  }
  const auto outcome = [&](int i) {
    const Heard& in = heard[cases[i].view];
    const Heard::Event* result = in.Find(QUORV_EVENT_SCRIPT_RESULT, ids[i]);
    return result ? result : in.Find(QUORV_EVENT_SCRIPT_ERROR, ids[i]);
  };
  EXPECT_TRUE(PumpUntil([&] {
    for (std::size_t i = 0; i < ids.size(); ++i) {
      if (!outcome(int(i))) return false;
    }
    return true;
  }));
  for (std::size_t i = 0; i < ids.size(); ++i) {
    SCOPED_TRACE(cases[i].script);
    const Heard::Event* got = outcome(int(i));
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->type, cases[i].outcome);
    EXPECT_EQ(got->text, cases[i].text);
  }
  // Nothing of one view reached another's callback.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    const std::size_t mine = std::count_if(std::begin(cases), std::end(cases),
                                           [&](const Case& c) { return c.view == i; });
    EXPECT_EQ(heard[i].Count(QUORV_EVENT_SCRIPT_RESULT) + heard[i].Count(QUORV_EVENT_SCRIPT_ERROR),
              mine);
    for (int j = 0; j < 3; ++j) {
      if (j != i) {
        EXPECT_FALSE(heard[i].Saw(QUORV_EVENT_TITLE_CHANGED, names[j]));
      }
    }
  }
  // The call without a view runs in the main view.
  const int64_t main_script = QUORV_EvaluateScript("who");
  EXPECT_TRUE(PumpUntil([&] { return heard[0].Find(QUORV_EVENT_SCRIPT_RESULT, main_script); }));
}

// A page titled `name` whose `ask(text)` runs a dialog of its kind and takes its answer as title.
std::string DialogPage(const std::string& name) {
  return HtmlPage("<html><head><title>" + name + "</title></head><body><script>"
                  "function ask(kind) { const answer = kind === 'confirm' ? confirm('" + name +
                  "?') : prompt('" + name + "?');"
                  "document.title = '" + name + " ' + answer; }</script></body></html>");
}

TEST_F(Views, EveryViewAnswersOnlyItsOwnDialogs) {
  ASSERT_GT(Start(DialogPage("main").c_str(), 64, 48), 0);
  const int32_t main = QUORV_MainView();
  const int32_t hud = QUORV_CreateView(DialogPage("hud").c_str(), 64, 48);
  const int32_t gone = QUORV_CreateView(nullptr, 16, 16);
  QUORV_DestroyView(gone);
  Heard heard_main;
  Heard heard_hud;
  Heard elsewhere;
  heard_main.Listen(main);
  heard_hud.Listen(hud);
  ASSERT_TRUE(PumpUntil([&] {
    return heard_main.Saw(QUORV_EVENT_TITLE_CHANGED, "main") &&
           heard_hud.Saw(QUORV_EVENT_TITLE_CHANGED, "hud");
  }));

  // Answers for any other view, or for no view, leave a dialog open.
  QUORV_ViewEvaluateScript(main, "ask('confirm')");
  ASSERT_TRUE(PumpUntil([&] { return heard_main.Find(QUORV_EVENT_DIALOG, 2) != nullptr; }));
  EXPECT_EQ(heard_main.Find(QUORV_EVENT_DIALOG)->text, "main?");
  // The page of a view that shares the web process waits meanwhile.
  const int64_t waiting = QUORV_ViewEvaluateScript(hud, "document.title = 'moved'");
  QUORV_ViewAnswerDialog(hud, 1, "");
  for (const int32_t other : {gone, gone + 1000, 0}) {
    SCOPED_TRACE(other);
    QUORV_ViewAnswerDialog(other, 1, "");
    QUORV_ViewSetEventCallback(other, &Heard::OnEvent, &elsewhere);
    EXPECT_EQ(QUORV_ViewEvaluateScript(other, "1"), 0);
  }
  PumpFor(std::chrono::milliseconds(500));
  EXPECT_FALSE(heard_main.Saw(QUORV_EVENT_TITLE_CHANGED, "main true"));
  EXPECT_EQ(heard_hud.Find(QUORV_EVENT_SCRIPT_RESULT, waiting), nullptr);
  QUORV_ViewAnswerDialog(main, 1, "");
  EXPECT_TRUE(PumpUntil([&] {
    return heard_main.Saw(QUORV_EVENT_TITLE_CHANGED, "main true") &&
           heard_hud.Find(QUORV_EVENT_SCRIPT_RESULT, waiting) != nullptr;
  }));

  // QUORV_AnswerDialog answers the main view's dialog only.
  QUORV_ViewEvaluateScript(hud, "ask('prompt')");
  ASSERT_TRUE(PumpUntil([&] { return heard_hud.Find(QUORV_EVENT_DIALOG, 3) != nullptr; }));
  EXPECT_EQ(heard_hud.Find(QUORV_EVENT_DIALOG)->text, "hud?");
  QUORV_AnswerDialog(1, "for the main view");
  PumpFor(std::chrono::milliseconds(300));
  EXPECT_FALSE(heard_hud.Saw(QUORV_EVENT_TITLE_CHANGED, "hud for the main view"));
  QUORV_ViewAnswerDialog(hud, 1, "for the hud");
  EXPECT_TRUE(
      PumpUntil([&] { return heard_hud.Saw(QUORV_EVENT_TITLE_CHANGED, "hud for the hud"); }));
  EXPECT_EQ(heard_main.Count(QUORV_EVENT_DIALOG), 1u);
  EXPECT_TRUE(elsewhere.events.empty());
}

// A page that, once loaded, sends a persistent query and another, then logs and changes its title
// and asks again without end.
std::string BusyPage() {
  return HtmlPage("<html><body><script>addEventListener('load', () => {"
                  "  cefQuery({request: 'first', persistent: true}); cefQuery({request: 'second'});"
                  "  setTimeout(() => { let n = 0; setInterval(() => {"
                  "    console.log('tick ' + n); document.title = 'tick ' + n++;"
                  "    cefQuery({request: 'more'}); }, 20); }, 200);"
                  "});</script></body></html>");
}

TEST_F(Views, AViewDestroyedFromInsideItsTalkCallbacksHearsNothingMore) {
  struct Case {
    const char* inside;
    int32_t destroy_on;  // 0: the first query
    std::size_t queries;  // heard before the destroy
  };
  const Case cases[] = {{"event callback", QUORV_EVENT_CONSOLE, 2}, {"query callback", 0, 1}};
  Heard defaults;
  QUORV_SetEventCallback(&Heard::OnEvent, &defaults);
  QUORV_SetQueryCallback(&Heard::OnQuery, &defaults);
  ASSERT_GT(Start(HtmlPage("<html><body>main</body></html>").c_str(), 64, 48), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inside);
    Heard doomed;
    Heard kept;
    doomed.destroy = QUORV_CreateView(BusyPage().c_str(), 64, 48);
    doomed.destroy_on = c.destroy_on;
    const int32_t other = QUORV_CreateView(BusyPage().c_str(), 64, 48);
    doomed.Listen(doomed.destroy);
    kept.Listen(other);
    ASSERT_TRUE(PumpUntil(
        [&] { return doomed.ended_with_view || doomed.Count(QUORV_EVENT_CONSOLE) > 0; }));
    const std::size_t heard = doomed.events.size() + doomed.queries.size();
    // The other view goes on talking; the destroyed one is silent, its queries end unannounced.
    const std::size_t kept_before = kept.Count(QUORV_EVENT_CONSOLE);
    EXPECT_TRUE(PumpUntil([&] { return kept.Count(QUORV_EVENT_CONSOLE) > kept_before + 10; }));
    EXPECT_EQ(doomed.events.size() + doomed.queries.size(), heard);
    EXPECT_EQ(doomed.queries.size(), c.queries);
    EXPECT_EQ(doomed.Count(QUORV_EVENT_CONSOLE), c.destroy_on ? 1u : 0u);
    EXPECT_EQ(doomed.ended_with_view, c.destroy_on == 0);
    for (const Heard::Query& query : doomed.queries) {
      EXPECT_EQ(QUORV_QueryOrigin(query.id), nullptr);
      QUORV_QuerySuccess(query.id, "too late");
    }
    EXPECT_EQ(doomed.Count(QUORV_EVENT_QUERY_CANCELED), 0u);
    EXPECT_EQ(defaults.Count(QUORV_EVENT_QUERY_CANCELED), 0u);
    EXPECT_TRUE(defaults.queries.empty());
    EXPECT_EQ(QUORV_ViewEvaluateScript(doomed.destroy, "1"), 0);
    QUORV_DestroyView(other);
  }
}

TEST_F(Views, TheMainViewsOwnTalkCallbacksGoWithItAndTheDefaultsComeBack) {
  Heard defaults;
  defaults.answer = "default";
  QUORV_SetEventCallback(&Heard::OnEvent, &defaults);
  QUORV_SetQueryCallback(&Heard::OnQuery, &defaults);
  ASSERT_GT(Start(AskingPage("first").c_str(), 64, 48), 0);
  Heard own;
  own.answer = "own";
  own.Listen(QUORV_MainView());
  ASSERT_TRUE(PumpUntil([&] { return own.Saw(QUORV_EVENT_TITLE_CHANGED, "got own"); }));
  // Setting a default again leaves the current main view's own callbacks in place.
  QUORV_SetEventCallback(&Heard::OnEvent, &defaults);
  QUORV_SetQueryCallback(&Heard::OnQuery, &defaults);
  QUORV_LoadURL(AskingPage("again").c_str());
  const auto answers = [&] {
    return std::count_if(own.events.begin(), own.events.end(), [](const Heard::Event& event) {
      return event.type == QUORV_EVENT_TITLE_CHANGED && event.text == "got own";
    });
  };
  EXPECT_TRUE(PumpUntil([&] { return own.queries.size() == 2 && answers() == 2; }));
  EXPECT_TRUE(defaults.events.empty());
  EXPECT_TRUE(defaults.queries.empty());

  Stop();
  const std::size_t own_heard = own.events.size() + own.queries.size();
  ASSERT_GT(Start(AskingPage("restarted").c_str(), 64, 48), 0);
  EXPECT_TRUE(PumpUntil([&] { return defaults.Saw(QUORV_EVENT_TITLE_CHANGED, "got default"); }));
  ASSERT_EQ(defaults.queries.size(), 1u);
  EXPECT_EQ(defaults.queries[0].request, "ask restarted");
  EXPECT_EQ(own.events.size() + own.queries.size(), own_heard);
}

// The last frame of a view, whole.
struct WholeFrame {
  std::vector<uint8_t> rgba;
  int width = 0;
  int stride = 0;

  static void Record(const QUORV_Frame* frame, void* user) {
    auto* self = static_cast<WholeFrame*>(user);
    self->rgba.assign(frame->pixels, frame->pixels + std::size_t(frame->stride) * frame->height);
    self->width = frame->width;
    self->stride = frame->stride;
  }
  // True when column `x` has a pixel of `colour` from row `from` down.
  bool Shows(Rgba colour, int x, int from) const {
    for (std::size_t row = std::size_t(from); stride && row < rgba.size() / stride; ++row) {
      const uint8_t* p = rgba.data() + row * stride + std::size_t(x) * 4;
      if (Rgba{p[0], p[1], p[2], p[3]} == colour) return true;
    }
    return false;
  }
};

TEST_F(Views, ASelectPopupDrawsOnlyInTheFramesOfItsOwnView) {
  const Rgba highlight{42, 100, 200, 255};  // the popup's highlighted option
  const std::string page = HtmlPage(
      "<html><body style='margin:0;background:#cfc'>"
      "<select id=s style='position:absolute;left:20px;top:20px;width:200px;height:24px'>"
      "<option>Alpha</option><option selected>Beta</option><option>Gamma</option></select>"
      "</body></html>");
  ASSERT_GT(Start(page.c_str(), 300, 200), 0);
  const int32_t views[2] = {QUORV_MainView(), QUORV_CreateView(page.c_str(), 300, 200)};
  WholeFrame frames[2];
  for (int i = 0; i < 2; ++i) {
    QUORV_ViewSetFrameCallback(views[i], &WholeFrame::Record, &frames[i]);
    QUORV_ViewSetFocus(views[i], 1);
  }
  const Rgba page_green{204, 255, 204, 255};
  ASSERT_TRUE(PumpUntil([&] {
    return frames[0].Shows(page_green, 250, 100) && frames[1].Shows(page_green, 250, 100);
  }));
  PumpFor(std::chrono::milliseconds(300));  // the pages have laid out their selects
  const auto popup_in = [&](int i) { return frames[i].Shows(highlight, 200, 44); };
  // Opened in one view, then in the other; each closes on its own view's key.
  for (int i : {1, 0}) {
    SCOPED_TRACE(i);
    QUORV_ViewMouseButton(views[i], 100, 32, QUORV_BUTTON_LEFT, 1, 0);
    QUORV_ViewMouseButton(views[i], 100, 32, QUORV_BUTTON_LEFT, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return popup_in(i); }, std::chrono::seconds(10)));
    if (i == 1) {
      PumpFor(std::chrono::milliseconds(300));
      EXPECT_FALSE(popup_in(0));
    }
  }
  QUORV_ViewKeyEvent(views[1], "Escape", "Escape", 1, 0);
  EXPECT_TRUE(PumpUntil([&] { return !popup_in(1); }, std::chrono::seconds(10)));
  PumpFor(std::chrono::milliseconds(300));
  EXPECT_TRUE(popup_in(0));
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
  Heard created_heard;
  created_heard.Listen(created);
  const Rgba white{255, 255, 255, 255};
  ASSERT_TRUE(PumpUntil([&] { return main_seen.center == white && seen.center == white; }));
  ASSERT_EQ(WebProcesses().size(), 1u);

  QUORV_ViewSetFocus(created, 1);
  QUORV_ViewMouseButton(created, 10, 10, QUORV_BUTTON_LEFT, 1, 0);
  QUORV_ViewMouseButton(created, 10, 10, QUORV_BUTTON_LEFT, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return seen.center == kGreen; }));
  PumpFor(std::chrono::milliseconds(300));  // the created view's notice has gone out
  EXPECT_TRUE(Events(QUORV_EVENT_FOCUS_EDITABLE).empty());
  ASSERT_TRUE(PumpUntil([&] { return created_heard.Find(QUORV_EVENT_FOCUS_EDITABLE, 1); }))
      << "the created view hears of its own field";

  QUORV_MouseButton(10, 10, QUORV_BUTTON_LEFT, 1, 0);
  QUORV_MouseButton(10, 10, QUORV_BUTTON_LEFT, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return main_seen.center == kGreen; }));
  ASSERT_TRUE(WaitForEvent(QUORV_EVENT_FOCUS_EDITABLE));
  EXPECT_EQ(Events(QUORV_EVENT_FOCUS_EDITABLE).front().value, 1);
}

}  // namespace
