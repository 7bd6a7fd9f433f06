// Frames for real hosts through the exported calls: sizes and changed regions, transparency,
// scale, options and profiles.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "http_page_server.h"
#include "library_host.h"

namespace {

struct Frame {
  int width, height, stride;
  int dirty_x, dirty_y, dirty_width, dirty_height;
  int premultiplied;
  std::vector<uint8_t> pixels;

  Rgba At(int x, int y) const {
    const uint8_t* p = &pixels[std::size_t(y) * stride + std::size_t(x) * 4];
    return Rgba{p[0], p[1], p[2], p[3]};
  }
  bool Dirty(int x, int y, int w, int h) const {
    return dirty_x == x && dirty_y == y && dirty_width == w && dirty_height == h;
  }
};

class Frames : public LibraryHost {
 protected:
  void SetUp() override {
    LibraryHost::SetUp();
    QUORV_SetFrameCallback(&Frames::RecordFrame, this);
    QUORV_SetEventCallback(&Frames::RecordEvent, this);
  }
  void TearDown() override {
    LibraryHost::TearDown();
    QUORV_SetFrameCallback(nullptr, nullptr);
    QUORV_SetEventCallback(nullptr, nullptr);
    QUORV_SetScale(1);
    QUORV_SetBackgroundColor(0xFFFFFFFF);
    for (const char* name : {"profile-directory", "user-agent"}) QUORV_SetOption(name, "");
    QUORV_SetOption("renderer-memory-limit", "2048");
  }

  static void RecordFrame(const QUORV_Frame* frame, void* user) {
    auto* self = static_cast<Frames*>(user);
    Frame copy{frame->width,      frame->height,      frame->stride,      frame->dirty_x,
               frame->dirty_y,    frame->dirty_width, frame->dirty_height, frame->premultiplied,
               {}};
    if (self->keep_pixels_) {
      copy.pixels.assign(frame->pixels, frame->pixels + std::size_t(frame->stride) * frame->height);
    }
    self->frames_.push_back(std::move(copy));
  }
  static void RecordEvent(int32_t type, int64_t value, const char* text, void* user) {
    auto* self = static_cast<Frames*>(user);
    if (type == QUORV_EVENT_SCRIPT_RESULT) self->results_.push_back(text);
    if (type == QUORV_EVENT_SCRIPT_ERROR) self->results_.push_back(std::string("error: ") + text);
    if (type == QUORV_EVENT_RENDERER_GONE) self->renderer_gone_.push_back(value);
  }

  // Runs `script` in the page and returns the JSON of its result.
  std::string Evaluate(const std::string& script) {
    const std::size_t before = results_.size();
    QUORV_EvaluateScript(script.c_str());
    if (!PumpUntil([&] { return results_.size() > before; }, std::chrono::seconds(10))) return "";
    return results_.back();
  }

  // Pumps until there are more than `before` frames, then until no frame came for a while.
  bool SettleAfter(std::size_t before) {
    if (!PumpUntil([&] { return frames_.size() > before; })) return false;
    for (std::size_t seen = frames_.size();; seen = frames_.size()) {
      PumpFor(std::chrono::milliseconds(300));
      if (frames_.size() == seen) return true;
    }
  }

  std::vector<Frame> frames_;
  bool keep_pixels_ = true;
  std::vector<std::string> results_;
  std::vector<int64_t> renderer_gone_;
};

const char kBoxes[] =
    "<!doctype html><body style='margin:0;background:rgb(0,0,80)'>"
    "<div id=a style='position:absolute;left:20px;top:30px;width:10px;height:8px;background:red'></div>"
    "<div id=b style='position:absolute;left:150px;top:90px;width:5px;height:5px;background:red'></div>";

TEST_F(Frames, DirtyRectanglesAreExact) {
  ASSERT_EQ(Start(HtmlPage(kBoxes).c_str(), 160, 100), 1);
  ASSERT_TRUE(SettleAfter(0));
  const Frame& first = frames_.front();
  EXPECT_EQ(first.width, 160);
  EXPECT_EQ(first.height, 100);
  EXPECT_EQ(first.stride, 640);
  EXPECT_EQ(first.premultiplied, 1);
  EXPECT_TRUE(first.Dirty(0, 0, 160, 100));
  EXPECT_EQ(frames_.back().At(25, 33), (Rgba{255, 0, 0, 255}));

  std::size_t before = frames_.size();
  Evaluate("a.style.background = 'lime'");
  ASSERT_TRUE(SettleAfter(before));
  ASSERT_EQ(frames_.size(), before + 1) << "one change, one frame";
  EXPECT_TRUE(frames_.back().Dirty(20, 30, 10, 8));
  EXPECT_EQ(frames_.back().At(20, 30), (Rgba{0, 255, 0, 255}));

  before = frames_.size();
  Evaluate("a.style.background = 'blue'; b.style.background = 'blue'");
  ASSERT_TRUE(SettleAfter(before));
  EXPECT_TRUE(frames_.back().Dirty(20, 30, 135, 65)) << "the bounding box of both";

  before = frames_.size();
  Evaluate("a.style.background = 'blue'");  // the same again: nothing changes
  PumpFor(std::chrono::milliseconds(500));
  EXPECT_EQ(frames_.size(), before);

  before = frames_.size();
  Resize(120, 80);
  ASSERT_TRUE(SettleAfter(before));
  EXPECT_EQ(frames_.back().width, 120);
  EXPECT_TRUE(frames_[before].Dirty(0, 0, 120, 80)) << "whole after a resize";
}

TEST_F(Frames, TransparentBackgroundGivesRealPremultipliedAlpha) {
  QUORV_SetBackgroundColor(0x00000000);
  ASSERT_EQ(Start(HtmlPage("<!doctype html><body style='margin:0;background:transparent'>"
                           "<div style='width:20px;height:20px;background:rgba(255,0,0,0.5)'></div>"
                           "<div style='width:20px;height:20px;background:rgb(0,0,255)'></div>")
                      .c_str(),
                  40, 60),
            1);
  ASSERT_TRUE(SettleAfter(0));
  const Frame& frame = frames_.back();
  EXPECT_EQ(frame.At(30, 50), (Rgba{0, 0, 0, 0})) << "empty page area";
  const Rgba half = frame.At(10, 10);
  EXPECT_NEAR(half.a, 128, 1);
  EXPECT_NEAR(half.r, 128, 1) << "colour premultiplied by alpha";
  EXPECT_EQ(half.g, 0);
  EXPECT_EQ(frame.At(10, 30), (Rgba{0, 0, 255, 255}));

  const std::size_t before = frames_.size();
  QUORV_SetBackgroundColor(0x204060FF);  // opaque again, while running
  ASSERT_TRUE(SettleAfter(before));
  EXPECT_EQ(frames_.back().At(30, 50), (Rgba{0x20, 0x40, 0x60, 255}));
}

int paints_at_scale = 0;
void CountPaint(const void*) { ++paints_at_scale; }

TEST_F(Frames, ScaleSizesFramesAndKeepsInputInViewPixels) {
  for (double scale : {1.5, 2.0}) {
    SCOPED_TRACE(scale);
    frames_.clear();
    QUORV_SetScale(scale);
    paints_at_scale = 0;
    const std::string page = HtmlPage(
        "<!doctype html><body style='margin:0'>"
        "<button id=b style='position:absolute;left:50px;top:40px;width:30px;height:20px'"
        " onclick='window.clicked = true'>x</button>");
    EXPECT_EQ(QUORV_Initialize(page.c_str(), &CountPaint, 101, 75), 1);
    EXPECT_TRUE(SettleAfter(0));
    if (!frames_.empty()) {
      EXPECT_EQ(frames_.back().width, int(101 * scale));
      EXPECT_EQ(frames_.back().height, int(75 * scale));
    }
    EXPECT_EQ(Evaluate("devicePixelRatio"), scale == 2 ? "2" : "1.5");
    QUORV_MouseButton(60, 50, QUORV_BUTTON_LEFT, 1, 0);
    QUORV_MouseButton(60, 50, QUORV_BUTTON_LEFT, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return Evaluate("window.clicked === true") == "true"; }));
    EXPECT_EQ(paints_at_scale, 0);
    QUORV_Shutdown();
  }
  // Back at 1, the paint callback gets frames again; out-of-range scales are clamped.
  QUORV_SetScale(100);
  QUORV_SetScale(std::nan(""));
  QUORV_SetScale(1);
  EXPECT_EQ(QUORV_Initialize(HtmlPage("<p>one</p>").c_str(), &CountPaint, 40, 30), 1);
  EXPECT_TRUE(PumpUntil([] { return paints_at_scale > 0; }));
  const std::size_t before = frames_.size();
  QUORV_SetScale(8);
  EXPECT_TRUE(SettleAfter(before));
  EXPECT_EQ(frames_.back().width, 160) << "clamped to 4";
  QUORV_Shutdown();
}

// Frames come at the size WebKit draws: the side times the scale in single precision, truncated.
// The sizes were seen on this machine; where double precision gives another (marked), no frame
// came at all before.
TEST_F(Frames, EveryScaleAndSizeGetsFramesOfTheDocumentedSize) {
  keep_pixels_ = false;
  const struct {
    double scale;
    int width, height;
    int device_width, device_height;
  } kCases[] = {
      {1.15, 100, 100, 115, 115},  // double: 114
      {1.30, 90, 90, 116, 116},    // double: 117
      {2.30, 50, 50, 115, 115},    // double: 114
      {0.70, 90, 60, 63, 42},      // double: 62 wide
      {2.05, 100, 75, 205, 153},   // double: 204 wide
      {2.10, 50, 37, 104, 77},     // double: 105 wide
      {2.60, 90, 60, 233, 156},    // double: 234 wide
      {1.05, 101, 120, 106, 125},  // double: 126 high
      {1.50, 101, 75, 151, 112},
      {0.25, 50, 37, 12, 9},
      {1.00, 77, 33, 77, 33},
      {4.00, 101, 75, 404, 300},
  };
  ASSERT_EQ(QUORV_Initialize(HtmlPage("<body style='background:#abc'>").c_str(), nullptr, 64, 64),
            1);
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.scale << " at " << c.width << "x" << c.height);
    // The rule quorvane.h gives hosts.
    EXPECT_EQ(int(float(c.width) * float(c.scale)), c.device_width);
    EXPECT_EQ(int(float(c.height) * float(c.scale)), c.device_height);
    QUORV_SetScale(c.scale);
    QUORV_SetViewport(c.width, c.height);
    EXPECT_TRUE(PumpUntil([&] {
      return !frames_.empty() && frames_.back().width == c.device_width &&
             frames_.back().height == c.device_height;
    }, std::chrono::seconds(10)))
        << "last frame " << (frames_.empty() ? 0 : frames_.back().width) << "x"
        << (frames_.empty() ? 0 : frames_.back().height);
  }
  QUORV_Shutdown();
}

// The frame callback may stop the library; no frame comes after that, and it starts again.
TEST_F(Frames, StopFromInsideTheFrameCallback) {
  static Frames* self = nullptr;
  self = this;
  QUORV_SetFrameCallback(
      [](const QUORV_Frame* frame, void*) {
        RecordFrame(frame, self);
        QUORV_Shutdown();
      },
      nullptr);
  EXPECT_EQ(QUORV_Initialize(HtmlPage("<p>stop</p>").c_str(), nullptr, 32, 32), 1);
  EXPECT_TRUE(PumpUntil([&] { return !frames_.empty(); }));
  PumpFor(std::chrono::milliseconds(300));
  EXPECT_EQ(frames_.size(), 1u);
  EXPECT_TRUE(EngineChildren().empty());
  QUORV_SetFrameCallback(&Frames::RecordFrame, this);
  ASSERT_EQ(Start(HtmlPage("<p>again</p>").c_str(), 32, 32), 1);
  EXPECT_TRUE(PumpUntil([&] { return frames_.size() > 1; }));
}

TEST_F(Frames, OptionsAreSetWhileNothingRuns) {
  const struct {
    const char* name;
    const char* value;
    int32_t accepted;
  } kCases[] = {
      {"frame-rate", "24", 1},           {"frame-rate", "0", 0},
      {"frame-rate", "61", 0},           {"frame-rate", "12fps", 0},
      {"user-agent", "Quorvane-Test/1", 1}, {"user-agent", "bad\r\nheader", 0},
      {"renderer-memory-limit", "512", 1},  {"renderer-memory-limit", "-1", 0},
      {"renderer-memory-limit", "1e3", 0},  {"no-such-option", "1", 0},
      {nullptr, "1", 0},                 {"frame-rate", nullptr, 0},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(QUORV_SetOption(c.name, c.value), c.accepted) << (c.name ? c.name : "NULL");
  }
  ASSERT_EQ(Start(HtmlPage("<p>ua</p>").c_str(), 32, 32), 1);
  EXPECT_EQ(Evaluate("navigator.userAgent"), "\"Quorvane-Test/1\"");
  EXPECT_EQ(QUORV_SetOption("frame-rate", "30"), 0) << "refused while running";
  Stop();
  EXPECT_EQ(QUORV_SetOption("frame-rate", "30"), 1);
}

TEST_F(Frames, ARendererPastItsMemoryLimitIsEnded) {
#if defined(__SANITIZE_ADDRESS__)
  // Checked with the release build's library and the runtime preloaded: a renderer grew past
  // 7 GiB with a limit of 300 MiB.
  GTEST_SKIP() << "WebKit's memory limit does not act in a web process with AddressSanitizer's "
                  "runtime, whose allocator replaces WebKit's own";
#endif
  ASSERT_EQ(QUORV_SetOption("renderer-memory-limit", "300"), 1);
  ASSERT_EQ(Start(HtmlPage("<script>const hoard = []; setInterval(() => {"
                           " for (let i = 0; i < 20; ++i) hoard.push(new Float64Array(1 << 20).fill(i)); }, 50);"
                           "</script>").c_str(),
                  32, 32),
            1);
  EXPECT_TRUE(PumpUntil([&] { return !renderer_gone_.empty(); }, std::chrono::seconds(60)));
  ASSERT_FALSE(renderer_gone_.empty());
  EXPECT_EQ(renderer_gone_.front(), 2) << "out of memory";
  QUORV_LoadURL(HtmlPage("<p>fine</p>").c_str());
  EXPECT_EQ(Evaluate("1 + 1"), "2") << "the host and a new renderer carry on";
}

// A page that stores a cookie, localStorage and IndexedDB, and one that reads them back.
const char kStore[] =
    "<script>document.cookie = 'kept=yes; max-age=3600'; localStorage.setItem('kept', 'yes');"
    "const open = indexedDB.open('quorvane', 1);"
    "open.onupgradeneeded = () => open.result.createObjectStore('s');"
    "open.onsuccess = () => { const t = open.result.transaction('s', 'readwrite');"
    "  t.objectStore('s').put('yes', 'kept'); t.oncomplete = () => document.title = 'stored'; };"
    "</script>";
const char kRead[] =
    "new Promise(done => { const open = indexedDB.open('quorvane', 1);"
    "  open.onupgradeneeded = () => open.result.createObjectStore('s');"
    "  open.onsuccess = () => { const get = open.result.transaction('s').objectStore('s').get('kept');"
    "    get.onsuccess = () => done([document.cookie, localStorage.getItem('kept'), get.result ?? null]); };"
    "})";

class Profiles : public Frames {
 protected:
  void SetUp() override {
    Frames::SetUp();
    char pattern[] = "/tmp/quorvane-profile-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
  }
  void TearDown() override {
    Frames::TearDown();
    std::filesystem::remove_all(directory_);
  }

  // Stores in one run, reads in the next; the JSON of what the second run found.
  std::string StoreThenRead(const char* first_profile, const char* second_profile) {
    EXPECT_EQ(QUORV_SetOption("profile-directory", first_profile), 1);
    const std::string store = server_.Page("/store", kStore);
    EXPECT_EQ(Start(store.c_str(), 32, 32), 1);
    EXPECT_TRUE(PumpUntil([&] { return Evaluate("document.title") == "\"stored\""; }));
    Stop();
    EXPECT_EQ(QUORV_SetOption("profile-directory", second_profile), 1);
    EXPECT_EQ(Start(server_.Page("/read", "<title>read</title>").c_str(), 32, 32), 1);
    EXPECT_TRUE(PumpUntil([&] { return Evaluate("document.title") == "\"read\""; }));
    const std::string found = Evaluate(kRead);
    Stop();
    return found;
  }

  std::string directory_;
  HttpPageServer server_;
};

const char kKept[] = "[\"kept=yes\",\"yes\",\"yes\"]";
const char kNothing[] = "[\"\",null,null]";

TEST_F(Profiles, CookiesStorageAndIndexedDbLastAcrossStartsWithAProfile) {
  EXPECT_EQ(StoreThenRead(directory_.c_str(), directory_.c_str()), kKept);
}

TEST_F(Profiles, NothingLastsWithoutAProfile) {
  EXPECT_EQ(StoreThenRead("", ""), kNothing);
  EXPECT_EQ(StoreThenRead(directory_.c_str(), ""), kNothing);
}

// Another process holds the profile: this one runs ephemeral rather than share it.
TEST_F(Profiles, AProfileInUseByAnotherProcessIsNotShared) {
  std::filesystem::create_directories(directory_);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    const int fd = open((directory_ + "/quorvane.lock").c_str(), O_RDWR | O_CREAT, 0600);
    flock(fd, LOCK_EX);
    (void)!write(ready[1], "x", 1);
    pause();
    _exit(0);
  }
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  EXPECT_EQ(StoreThenRead(directory_.c_str(), directory_.c_str()), kNothing);
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
}

// A link planted where the lock goes is not followed: the engine runs without the profile and
// creates nothing where the link points.
TEST_F(Profiles, ALinkAtTheLocksPlaceIsNotFollowed) {
  const std::string target = directory_ + "-target";
  std::filesystem::create_directories(directory_);
  std::filesystem::create_symlink(target, directory_ + "/quorvane.lock");
  EXPECT_EQ(StoreThenRead(directory_.c_str(), directory_.c_str()), kNothing);
  EXPECT_FALSE(std::filesystem::exists(target));
  std::filesystem::remove(target);
}

// A restart from inside the paint or the event callback: the new engine gets the profile the
// stopped one held, and WebKit's network process, which both engines use, is not waited for as
// the stopped engine's (the pump would stall 2 s, then kill it). The longest pump is printed.
enum class Inside { kPaint, kEvent };
Inside restart_inside = Inside::kPaint;
bool restart_armed = false;
std::string restart_url;

void PaintThenRestart(const void*);

void RestartIfArmed() {
  if (!restart_armed) return;
  restart_armed = false;
  QUORV_Shutdown();
  EXPECT_EQ(QUORV_Initialize(restart_url.c_str(), &PaintThenRestart, 32, 32), 1);
}

void PaintThenRestart(const void*) {
  if (restart_inside == Inside::kPaint) RestartIfArmed();
}

TEST_F(Profiles, ARestartFromInsideACallbackKeepsTheProfileWithoutWaiting) {
  QUORV_SetEventCallback(
      [](int32_t type, int64_t value, const char* text, void* user) {
        RecordEvent(type, value, text, user);
        if (type == QUORV_EVENT_SCRIPT_RESULT && restart_inside == Inside::kEvent) RestartIfArmed();
      },
      this);
  restart_url = server_.Page("/read", "<title>read</title>");
  const std::string store = server_.Page("/store", kStore);
  for (const Inside inside : {Inside::kPaint, Inside::kEvent}) {
    const std::string profile = directory_ + (inside == Inside::kPaint ? "/paint" : "/event");
    SCOPED_TRACE(profile);
    restart_inside = inside;
    ASSERT_EQ(QUORV_SetOption("profile-directory", profile.c_str()), 1);
    ASSERT_EQ(QUORV_Initialize(store.c_str(), &PaintThenRestart, 32, 32), 1);
    ASSERT_TRUE(PumpUntil([&] { return Evaluate("document.title") == "\"stored\""; }));

    std::vector<int> network = EngineChildren();
    for (const int renderer : WebProcesses()) {
      network.erase(std::find(network.begin(), network.end(), renderer));
    }
    ASSERT_EQ(network.size(), 1u);

    // The script repaints the page and reports its result: either callback restarts.
    restart_armed = true;
    QUORV_EvaluateScript("document.body.style.background = 'rgb(0, 0, 90)'");
    std::chrono::steady_clock::duration longest{};
    for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         restart_armed && std::chrono::steady_clock::now() < deadline;) {
      const auto before = std::chrono::steady_clock::now();
      QUORV_Update();
      longest = std::max(longest, std::chrono::steady_clock::now() - before);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(restart_armed) << "no restart";
    std::cout << "longest pump of the restart: "
              << std::chrono::duration_cast<std::chrono::milliseconds>(longest).count() << " ms\n";
    const std::vector<int> children = EngineChildren();
    EXPECT_NE(std::find(children.begin(), children.end(), network[0]), children.end())
        << "the network process was ended";

    EXPECT_TRUE(PumpUntil([&] { return Evaluate("document.title") == "\"read\""; }));
    EXPECT_EQ(Evaluate(kRead), kKept);
    // The stopped engine's renderer leaves on its own.
    EXPECT_TRUE(PumpUntil([] { return WebProcesses().size() == 1; }, std::chrono::seconds(10)));
    QUORV_Shutdown();
    EXPECT_TRUE(EngineChildren().empty());
  }
}

}  // namespace

namespace {

// Resident memory of this process, in MiB.
long ResidentMib() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

// Every frame buffer of the library and the engine follows the size down again.
TEST_F(Frames, FrameBuffersGiveMemoryBackWhenTheViewShrinks) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine: resident size tells nothing";
#endif
  keep_pixels_ = false;  // the test itself holds no frame
  ASSERT_EQ(QUORV_Initialize(HtmlPage("<p>big</p>").c_str(), nullptr, 4000, 4000), 1);
  EXPECT_TRUE(SettleAfter(0));
  const long big = ResidentMib();
  const std::size_t before = frames_.size();
  QUORV_SetViewport(64, 64);
  EXPECT_TRUE(SettleAfter(before));
  // Two frames of 61 MiB each were held at the large size: the frame callback's conversion and
  // the web process's buffer, which the engine reads in place and keeps until the next frame.
  EXPECT_LT(ResidentMib(), big - 100) << "from " << big << " MiB";
  QUORV_Shutdown();
}

}  // namespace

namespace {

// A select popup at scale 2 is drawn in device pixels below its select, and a click in view
// pixels on one of its options chooses it.
TEST_F(Frames, ASelectPopupAtScaleTwo) {
  QUORV_SetScale(2);
  ASSERT_EQ(QUORV_Initialize(HtmlPage("<!doctype html><body style='margin:0;background:#cfc'>"
                                      "<select id=s style='position:absolute;left:20px;top:20px;"
                                      "width:120px;height:30px'><option value=a>Alpha"
                                      "<option value=b>Beta<option value=c>Gamma</select>")
                                 .c_str(),
                             nullptr, 200, 200),
            1);
  EXPECT_TRUE(SettleAfter(0));
  // The highlighted option is the selected one, Alpha, in the first row under the select.
  const Rgba highlight{42, 100, 200, 255};
  const auto highlighted_rows = [&] {
    int rows = 0;
    if (frames_.empty()) return rows;
    for (int y = 2 * 50; y < frames_.back().height; ++y) rows += frames_.back().At(2 * 100, y) == highlight;
    return rows;
  };
  QUORV_MouseButton(60, 35, QUORV_BUTTON_LEFT, 1, 0);
  QUORV_MouseButton(60, 35, QUORV_BUTTON_LEFT, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return highlighted_rows() > 0; }, std::chrono::seconds(10)));
  const int row = highlighted_rows() / 2;  // in view pixels
  // Gamma, two rows under Alpha.
  int top = 0;
  for (int y = 2 * 50; y < frames_.back().height; ++y) {
    if (frames_.back().At(2 * 100, y) == highlight) {
      top = y / 2;
      break;
    }
  }
  QUORV_MouseButton(100, top + 2 * row + row / 2, QUORV_BUTTON_LEFT, 1, 0);
  QUORV_MouseButton(100, top + 2 * row + row / 2, QUORV_BUTTON_LEFT, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return Evaluate("s.value") == "\"c\""; }));
  QUORV_Shutdown();
}

// The run of highlighted rows in column `x` of the last frame, from row `from` down, in device
// pixels; top is -1 when there is none.
struct Highlight {
  int top = -1;
  int height = 0;
};
Highlight HighlightIn(const std::vector<Frame>& frames, int x, int from) {
  const Rgba highlight{42, 100, 200, 255};
  Highlight found;
  if (frames.empty() || x >= frames.back().width) return found;
  for (int y = from; y < frames.back().height; ++y) {
    if (frames.back().At(x, y) != highlight) {
      if (found.top >= 0) break;
      continue;
    }
    if (found.top < 0) found.top = y;
    ++found.height;
  }
  return found;
}

// A popup shows at scales where WebKit's frame size differs from the double-precision product
// (its view's frames were never taken there) and below 1 (its marker row was lost there), and its
// options are where they are drawn.
TEST_F(Frames, ASelectPopupShowsAtFractionalScales) {
  const struct {
    double scale;
    int select_width;  // 200 at 1.15 and 120 at 2.05: WebKit sizes these one pixel off the double
  } kCases[] = {{1.15, 200}, {2.05, 120}, {0.5, 200}, {0.25, 200}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.scale);
    frames_.clear();
    QUORV_SetScale(c.scale);
    ASSERT_EQ(QUORV_Initialize(
                  HtmlPage("<!doctype html><body style='margin:0;background:#cfc'>"
                           "<select id=s style='position:absolute;left:20px;top:20px;width:" +
                           std::to_string(c.select_width) +
                           "px;height:30px'><option value=a>Alpha<option value=b>Beta"
                           "<option value=c>Gamma</select>")
                      .c_str(),
                  nullptr, 300, 200),
              1);
    // A slow start can pause its frames before the page is there: the click waits for the page.
    EXPECT_TRUE(PumpUntil([&] { return Evaluate("document.readyState") == "\"complete\""; }));
    EXPECT_TRUE(SettleAfter(0));
    QUORV_MouseButton(60, 35, QUORV_BUTTON_LEFT, 1, 0);
    QUORV_MouseButton(60, 35, QUORV_BUTTON_LEFT, 0, 0);
    const int column = int(100 * c.scale);
    EXPECT_TRUE(PumpUntil([&] { return HighlightIn(frames_, column, int(50 * c.scale)).top >= 0; },
                          std::chrono::seconds(10)))
        << "no popup";
    // Rows of 22 view pixels for a select 30 tall, under a one-pixel border: Gamma's middle.
    QUORV_MouseButton(100, 50 + 1 + 2 * 22 + 11, QUORV_BUTTON_LEFT, 1, 0);
    QUORV_MouseButton(100, 50 + 1 + 2 * 22 + 11, QUORV_BUTTON_LEFT, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return Evaluate("s.value") == "\"c\""; }));
    QUORV_Shutdown();
  }
}

// A popup opened at scale 1 and again after a change to scale 2 draws at 2 the second time, and
// its options are where they are drawn.
TEST_F(Frames, ASelectPopupFollowsAChangeOfScale) {
  ASSERT_EQ(QUORV_Initialize(HtmlPage("<!doctype html><body style='margin:0;background:#cfc'>"
                                      "<select id=s style='position:absolute;left:20px;top:20px;"
                                      "width:120px;height:30px'><option value=a>Alpha"
                                      "<option value=b>Beta<option value=c>Gamma</select>")
                                 .c_str(),
                             nullptr, 200, 200),
            1);
  EXPECT_TRUE(SettleAfter(0));
  QUORV_MouseButton(60, 35, QUORV_BUTTON_LEFT, 1, 0);
  QUORV_MouseButton(60, 35, QUORV_BUTTON_LEFT, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return HighlightIn(frames_, 100, 50).top >= 0; }));
  const Highlight at_one = HighlightIn(frames_, 100, 50);
  QUORV_KeyEvent("Escape", "Escape", 1, 0);
  QUORV_KeyEvent("Escape", "Escape", 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return HighlightIn(frames_, 100, 50).top < 0; }));

  QUORV_SetScale(2);
  ASSERT_TRUE(PumpUntil([&] { return frames_.back().width == 400; }));
  QUORV_MouseButton(60, 35, QUORV_BUTTON_LEFT, 1, 0);
  QUORV_MouseButton(60, 35, QUORV_BUTTON_LEFT, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return HighlightIn(frames_, 200, 100).top >= 0; }))
      << "no popup under the select at scale 2";
  const Highlight at_two = HighlightIn(frames_, 200, 100);
  EXPECT_EQ(at_two.top, 2 * at_one.top);
  EXPECT_EQ(at_two.height, 2 * at_one.height);
  // Gamma, two rows under Alpha, in view pixels.
  const int gamma = at_one.top + 2 * at_one.height + at_one.height / 2;
  QUORV_MouseButton(100, gamma, QUORV_BUTTON_LEFT, 1, 0);
  QUORV_MouseButton(100, gamma, QUORV_BUTTON_LEFT, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return Evaluate("s.value") == "\"c\""; }));
  QUORV_Shutdown();
}

// At scale 4 a pointer far off an open popup stays off it: 2^30 view pixels to its right once
// wrapped onto its first row. The keys after it move the highlight from the selected option.
TEST_F(Frames, FarOffPointerInputMissesAnOpenPopup) {
  QUORV_SetScale(4);
  ASSERT_EQ(QUORV_Initialize(HtmlPage("<!doctype html><body style='margin:0;background:#cfc'>"
                                      "<select id=s style='position:absolute;left:20px;top:20px;"
                                      "width:120px;height:30px'><option value=a>Alpha"
                                      "<option value=b>Beta<option value=c selected>Gamma</select>")
                                 .c_str(),
                             nullptr, 200, 200),
            1);
  EXPECT_TRUE(SettleAfter(0));
  QUORV_MouseButton(60, 35, QUORV_BUTTON_LEFT, 1, 0);
  QUORV_MouseButton(60, 35, QUORV_BUTTON_LEFT, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return HighlightIn(frames_, 4 * 100, 4 * 50).top >= 0; }));
  const Highlight gamma = HighlightIn(frames_, 4 * 100, 4 * 50);
  const int alpha_row = (gamma.top - 2 * gamma.height + gamma.height / 2) / 4;
  QUORV_MouseMove((1 << 30) + 100, alpha_row, 0);
  QUORV_MouseMove(INT32_MIN, INT32_MIN, 0);
  QUORV_MouseMove(INT32_MAX, alpha_row, 0);
  QUORV_MouseWheel(INT32_MIN, INT32_MAX, 0, 50, 0);
  PumpFor(std::chrono::milliseconds(500));
  EXPECT_EQ(HighlightIn(frames_, 4 * 100, 4 * 50).top, gamma.top) << "the highlight moved";
  QUORV_KeyEvent("ArrowUp", "ArrowUp", 1, 0);
  QUORV_KeyEvent("ArrowUp", "ArrowUp", 0, 0);
  QUORV_KeyEvent("Enter", "Enter", 1, 0);
  QUORV_KeyEvent("Enter", "Enter", 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return Evaluate("s.value") == "\"b\""; }));
  QUORV_Shutdown();
}

}  // namespace
