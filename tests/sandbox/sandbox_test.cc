// Web processes in WebKit's bubblewrap sandbox, through the exported calls, in
// run-without-dockerenv: what confines them, what still works in them, and what the library does
// where the sandbox cannot run.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "http_page_server.h"
#include "library_host.h"
#include "web_process_view.h"
#include "without_dockerenv.h"

namespace {

// Where WebKit 2.38 finds bwrap: a path built into it, whatever PATH says.
constexpr char kBubblewrap[] = "/usr/bin/bwrap";

struct Event {
  int32_t type;
  int64_t value;
  std::string text;
};

class Sandbox : public LibraryHost {
 protected:
  void SetUp() override {
    LibraryHost::SetUp();
    if (!SandboxUnavailable().empty()) {
      GTEST_SKIP() << SandboxUnavailable()
                   << "; the sandbox tests need its private root: WebKit leaves its sandbox off "
                      "where /.dockerenv exists, and a fake bwrap must not reach the machine";
    }
    QUORV_SetEventCallback(&Sandbox::RecordEvent, this);
    QUORV_SetQueryCallback(&Sandbox::RecordQuery, this);
  }
  void TearDown() override {
    LibraryHost::TearDown();
    QUORV_SetEventCallback(nullptr, nullptr);
    QUORV_SetQueryCallback(nullptr, nullptr);
    QUORV_SetAudioCallback(nullptr, nullptr);
    QUORV_SetOption("sandbox", "auto");
  }

  static void RecordEvent(int32_t type, int64_t value, const char* text, void* user) {
    static_cast<Sandbox*>(user)->events_.push_back({type, value, text});
  }
  static void RecordQuery(int64_t id, const char* request, int32_t, void* user) {
    auto* self = static_cast<Sandbox*>(user);
    if (std::string(request) == "hello") QUORV_QuerySuccess(id, "from the host");
    self->requests_.push_back(request);
  }
  static void RecordAudio(const int16_t*, int32_t frames, int32_t, int32_t, void* user) {
    static_cast<Sandbox*>(user)->audio_frames_ += frames;
  }

  bool HasEvent(int32_t type, const std::string& text) const {
    for (const Event& event : events_) {
      if (event.type == type && event.text == text) return true;
    }
    return false;
  }
  bool WaitForEvent(int32_t type, const std::string& text) {
    return PumpUntil([&] { return HasEvent(type, text); });
  }
  bool WaitForLoad() {
    return PumpUntil([&] {
      for (const Event& event : events_) {
        if (event.type == QUORV_EVENT_LOAD_FINISHED) return true;
      }
      return false;
    });
  }
  // Runs `script` in the page and gives the JSON of its result.
  std::string Evaluate(const char* script) {
    const int64_t id = QUORV_EvaluateScript(script);
    std::string result;
    PumpUntil([&] {
      for (const Event& event : events_) {
        if (event.type == QUORV_EVENT_SCRIPT_RESULT && event.value == id) {
          result = event.text;
          return true;
        }
      }
      return false;
    });
    return result;
  }
  // The page's single web process; 0 when there is not exactly one.
  static int WebProcess() {
    const std::vector<int> found = WebProcesses();
    return found.size() == 1 ? found[0] : 0;
  }

  std::vector<Event> events_;
  std::vector<std::string> requests_;
  long audio_frames_ = 0;
};

TEST_F(Sandbox, TheWebProcessRunsInNamespacesOfItsOwnWithSeccomp) {
  const std::string page = HtmlPage("<p>confined</p>");
  ASSERT_EQ(Start(page.c_str(), 64, 64), 1);
  ASSERT_TRUE(WaitForLoad());
  const int pid = WebProcess();
  ASSERT_NE(pid, 0);
  const std::vector<std::string> ids = NamespacePids(pid);
  ASSERT_EQ(ids.size(), 2u) << StatusField(pid, "NSpid");
  EXPECT_EQ(ids[1], "2") << "pid 2 in its own pid namespace, under bubblewrap's init";
  EXPECT_EQ(StatusField(pid, "NoNewPrivs"), "1");
  EXPECT_EQ(StatusField(pid, "Seccomp"), "2") << "a seccomp filter";
  for (const char* kind : {"pid", "net", "mnt", "uts"}) {
    EXPECT_TRUE(HasOwnNamespace(pid, kind)) << kind;
  }
}

// What the process can open is what its root shows: the system's libraries and /etc, read-only,
// and the renderer module's directory; not this tree, nor the host's /tmp.
TEST_F(Sandbox, FilesOutsideTheBoundDirectoriesAreNotThere) {
  const std::string page = HtmlPage("<p>confined</p>");
  ASSERT_EQ(Start(page.c_str(), 64, 64), 1);
  ASSERT_TRUE(WaitForLoad());
  const int pid = WebProcess();
  ASSERT_NE(pid, 0);
  const std::string root = "/proc/" + std::to_string(pid) + "/root";
  // Made now: a directory bound into the sandbox would show them at once.
  const std::string secrets[] = {std::string(QUORVANE_BINARY_DIR) + "/sandbox-secret.txt",
                                 "/tmp/quorvane-sandbox-secret.txt"};
  for (const std::string& secret : secrets) {
    std::ofstream(secret) << "secret";
    EXPECT_EQ(access(secret.c_str(), R_OK), 0) << "the host sees " << secret;
    EXPECT_NE(access((root + secret).c_str(), F_OK), 0) << "the web process sees " << secret;
    std::remove(secret.c_str());
  }
  EXPECT_EQ(access((root + QUORVANE_HELPER_DIR "/quorvane-helper.so").c_str(), R_OK), 0);
  struct statvfs helper = {};
  ASSERT_EQ(statvfs((root + QUORVANE_HELPER_DIR).c_str(), &helper), 0);
  EXPECT_TRUE(helper.f_flag & ST_RDONLY) << "the module's directory is bound read-only";
  struct statvfs etc = {};
  ASSERT_EQ(statvfs((root + "/etc").c_str(), &etc), 0);
  EXPECT_TRUE(etc.f_flag & ST_RDONLY);
}

// A page from the loopback interface draws (text too), fetches from its server, plays Web Audio
// and asks the host through cefQuery, which needs the renderer module loaded in the sandbox.
TEST_F(Sandbox, APageStillDrawsFetchesPlaysAndAsks) {
  QUORV_SetAudioCallback(&Sandbox::RecordAudio, this);
  HttpPageServer server;
  server.Page("/data", "fetched over loopback");
  const std::string page = server.Page(
      "/", "<body style='margin:0;background:#fff'>"
           "<div style='height:20px;background:rgb(0,128,255)'></div>"
           "<div style='font:bold 40px sans-serif;color:#000'>Quorvane</div><script>"
           "fetch('/data').then(r => r.text()).then(t => console.log('fetch: ' + t));"
           "const c = new AudioContext(), o = c.createOscillator();"
           "o.connect(c.destination); o.start();"
           "cefQuery({request: 'hello', onSuccess: r => console.log('query: ' + r)});"
           "</script></body>");
  ASSERT_EQ(Start(page.c_str(), 240, 80), 1);
  ASSERT_TRUE(WaitForEvent(QUORV_EVENT_CONSOLE, "fetch: fetched over loopback"));
  ASSERT_TRUE(WaitForEvent(QUORV_EVENT_CONSOLE, "query: from the host"));
  EXPECT_EQ(requests_, std::vector<std::string>{"hello"});
  EXPECT_TRUE(PumpUntil([&] { return audio_frames_ >= 4800; })) << "Web Audio is heard";
  // The page is still by now: its last frame is the one to read.
  ASSERT_TRUE(PumpUntil([&] { return frames_ > 0 && PixelAt(5, 5) == Rgba{0, 128, 255, 255}; }));
  int dark = 0;
  for (int y = 20; y < 70; ++y) {
    for (int x = 0; x < 240; ++x) dark += PixelAt(x, y).r < 100;
  }
  EXPECT_GT(dark, 200) << "the text is drawn";
  const int pid = WebProcess();
  ASSERT_NE(pid, 0);
  EXPECT_EQ(NamespacePids(pid).size(), 2u) << "all of it from the sandbox";
}

// Downloads are written by WebKit's network process, which the sandbox does not confine: a
// directory the web process cannot see still receives them.
TEST_F(Sandbox, DownloadsAreSavedInTheDownloadDirectory) {
  char pattern[] = "/tmp/quorvane-sandbox-downloads-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string directory = pattern;
  ASSERT_EQ(QUORV_SetOption("download-directory", directory.c_str()), 1);
  HttpPageServer server;
  server.Attachment("/saved", "saved.txt", "saved from a sandboxed page");
  const std::string page = server.Page("/", "<iframe src='/saved'></iframe>");
  ASSERT_EQ(Start(page.c_str(), 64, 64), 1);
  const bool ended = PumpUntil([&] {
    for (const Event& event : events_) {
      if (event.type == QUORV_EVENT_DOWNLOAD_FINISHED ||
          event.type == QUORV_EVENT_DOWNLOAD_FAILED) {
        return true;
      }
    }
    return false;
  });
  const int pid = WebProcess();
  const std::size_t namespaces = pid ? NamespacePids(pid).size() : 0;
  Stop();
  QUORV_SetOption("download-directory", "");
  std::ifstream saved(directory + "/saved.txt");
  const std::string contents((std::istreambuf_iterator<char>(saved)), {});
  std::remove((directory + "/saved.txt").c_str());
  rmdir(directory.c_str());
  ASSERT_TRUE(ended);
  EXPECT_TRUE(HasEvent(QUORV_EVENT_DOWNLOAD_FINISHED, directory + "/saved.txt"));
  EXPECT_EQ(contents, "saved from a sandboxed page");
  EXPECT_EQ(namespaces, 2u) << "the page ran in the sandbox";
}

// A sound on the host's scheme plays in the sandbox: the renderer's own media source reads it
// through the page, and the host serves it.
TEST_F(Sandbox, ASoundOnTheHostsSchemePlays) {
  struct Served {
    static void Serve(int64_t request, int32_t, const char* url, void*) {
      const std::string address = url;
      if (address == "app://ui/sound.html") {
        const std::string page =
            "<audio id=a src=tone.ogg></audio><script>"
            "const a = document.getElementById('a');"
            "a.onerror = () => { document.title = 'error ' + a.error.code; };"
            "a.ontimeupdate = () => { if (a.currentTime > 0.2) document.title = 'playing'; };"
            "a.play();</script>";
        QUORV_ResourceRespond(request, 200, "text/html", page.data(), int64_t(page.size()));
      } else if (address == "app://ui/tone.ogg") {
        std::ifstream file(QUORVANE_TEST_MEDIA "/tone-440-vorbis.ogg", std::ios::binary);
        const std::string bytes(std::istreambuf_iterator<char>(file), {});
        QUORV_ResourceRespond(request, 200, "audio/ogg", bytes.data(), int64_t(bytes.size()));
      } else {
        QUORV_ResourceRespond(request, 404, nullptr, nullptr, 0);
      }
    }
  };
  struct Unserved {
    ~Unserved() { QUORV_SetResourceCallback("app", nullptr, nullptr); }
  } unserved;
  QUORV_SetResourceCallback("app", &Served::Serve, nullptr);
  QUORV_SetAudioCallback(&Sandbox::RecordAudio, this);
  ASSERT_EQ(Start("app://ui/sound.html", 64, 64), 1);
  const bool played = PumpUntil([&] {
    return HasEvent(QUORV_EVENT_TITLE_CHANGED, "playing") ||
           HasEvent(QUORV_EVENT_TITLE_CHANGED, "error 2") ||
           HasEvent(QUORV_EVENT_TITLE_CHANGED, "error 4");
  });
  EXPECT_TRUE(played && HasEvent(QUORV_EVENT_TITLE_CHANGED, "playing"));
  EXPECT_TRUE(PumpUntil([&] { return audio_frames_ >= 4800; })) << "the sound is heard";
  const int pid = WebProcess();
  ASSERT_NE(pid, 0);
  EXPECT_EQ(NamespacePids(pid).size(), 2u) << "from the sandbox";
}

// ---- Where the sandbox cannot run --------------------------------------------------------------

enum class Bubblewrap { kReal, kMissing, kFailing, kHanging };

// Puts a bwrap of the given kind where WebKit looks for it, for the life of this object; the
// mounts live in the harness's private namespace only.
class BubblewrapInPlace {
 public:
  explicit BubblewrapInPlace(Bubblewrap kind) {
    if (kind == Bubblewrap::kReal) return;
    if (kind == Bubblewrap::kMissing) {
      // An empty directory over bwrap's: nothing the test or the engine runs lives there.
      mounted_ = "/usr/bin";
      EXPECT_EQ(mount("none", mounted_.c_str(), "tmpfs", 0, "mode=755"), 0);
      return;
    }
    char path[] = "/tmp/quorvane-fake-bwrap-XXXXXX";
    const int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    fake_ = path;
    const std::string script = kind == Bubblewrap::kFailing
                                   ? "#!/bin/sh\necho 'bwrap: fake bwrap refuses' >&2\nexit 1\n"
                                   : "#!/bin/sh\nexec sleep 600\n";
    EXPECT_EQ(write(fd, script.data(), script.size()), ssize_t(script.size()));
    fchmod(fd, 0755);
    close(fd);
    mounted_ = kBubblewrap;
    EXPECT_EQ(mount(fake_.c_str(), kBubblewrap, nullptr, MS_BIND, nullptr), 0);
  }
  ~BubblewrapInPlace() {
    if (!mounted_.empty()) umount2(mounted_.c_str(), MNT_DETACH);
    if (!fake_.empty()) unlink(fake_.c_str());
  }
  BubblewrapInPlace(const BubblewrapInPlace&) = delete;
  BubblewrapInPlace& operator=(const BubblewrapInPlace&) = delete;

 private:
  std::string mounted_;
  std::string fake_;
};

// Docker's mark in the harness's own root, for the life of this object.
class Dockerenv {
 public:
  explicit Dockerenv(bool present) : present_(present) {
    if (present_) std::ofstream("/.dockerenv");
  }
  ~Dockerenv() {
    if (present_) unlink("/.dockerenv");
  }
  Dockerenv(const Dockerenv&) = delete;
  Dockerenv& operator=(const Dockerenv&) = delete;

 private:
  const bool present_;
};

// WEBKIT_FORCE_SANDBOX for the life of this object; null leaves it unset.
class ForceSandbox {
 public:
  explicit ForceSandbox(const char* value) {
    if (value) setenv("WEBKIT_FORCE_SANDBOX", value, 1);
  }
  ~ForceSandbox() { unsetenv("WEBKIT_FORCE_SANDBOX"); }
  ForceSandbox(const ForceSandbox&) = delete;
  ForceSandbox& operator=(const ForceSandbox&) = delete;
};

// Standard error, where the engine logs, kept in a file for the life of this object.
class CapturedErrors {
 public:
  CapturedErrors() {
    std::fflush(stderr);
    char path[] = "/tmp/quorvane-stderr-XXXXXX";
    const int fd = mkstemp(path);
    path_ = path;
    saved_ = dup(STDERR_FILENO);
    dup2(fd, STDERR_FILENO);
    close(fd);
  }
  ~CapturedErrors() {
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    std::fputs(Text().c_str(), stderr);
    unlink(path_.c_str());
  }
  CapturedErrors(const CapturedErrors&) = delete;
  CapturedErrors& operator=(const CapturedErrors&) = delete;

  std::string Text() const {
    std::fflush(stderr);
    std::ifstream file(path_);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }
  // The engine's lines that mention the sandbox.
  std::vector<std::string> SandboxLines() const {
    std::vector<std::string> lines;
    std::istringstream text(Text());
    for (std::string line; std::getline(text, line);) {
      if (line.rfind("[quorvane]", 0) == 0 && line.find("sandbox") != std::string::npos) {
        lines.push_back(line);
      }
    }
    return lines;
  }

 private:
  std::string path_;
  int saved_ = -1;
};

struct Case {
  const char* name;
  Bubblewrap bubblewrap;
  bool dockerenv;
  const char* force;  // WEBKIT_FORCE_SANDBOX, or null
  const char* option;
  bool starts;
  bool sandboxed;
  const char* logged;  // what the one line about the sandbox says, or null for no line
};

std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.name; }

const Case kCases[] = {
    {"MissingAuto", Bubblewrap::kMissing, false, nullptr, "auto", true, false,
     "run without a sandbox: cannot run /usr/bin/bwrap"},
    {"MissingRequire", Bubblewrap::kMissing, false, nullptr, "require", false, false,
     "the engine does not start"},
    {"FailingAuto", Bubblewrap::kFailing, false, nullptr, "auto", true, false,
     "run without a sandbox: /usr/bin/bwrap failed: bwrap: fake bwrap refuses"},
    {"FailingRequire", Bubblewrap::kFailing, false, nullptr, "require", false, false,
     "fake bwrap refuses; the engine does not start"},
    {"FailingOff", Bubblewrap::kFailing, false, nullptr, "off", true, false, nullptr},
    {"HangingAuto", Bubblewrap::kHanging, false, nullptr, "auto", true, false,
     "run without a sandbox: /usr/bin/bwrap did not finish"},
    {"HangingRequire", Bubblewrap::kHanging, false, nullptr, "require", false, false,
     "did not finish within 5 s; the engine does not start"},
    {"DockerenvAuto", Bubblewrap::kReal, true, nullptr, "auto", true, false,
     "run without a sandbox: WebKit leaves it off where /.dockerenv exists"},
    {"DockerenvRequire", Bubblewrap::kReal, true, nullptr, "require", false, false,
     "where /.dockerenv exists (a container); the engine does not start"},
    {"ForcedOffAuto", Bubblewrap::kReal, false, "0", "auto", true, false,
     "run without a sandbox: WEBKIT_FORCE_SANDBOX is set, and not to 1"},
    {"ForcedOffRequire", Bubblewrap::kReal, false, "0", "require", false, false,
     "WEBKIT_FORCE_SANDBOX is set, and not to 1; the engine does not start"},
    // WebKit sandboxes whatever the option says; the module still gets its directory.
    {"ForcedOnOff", Bubblewrap::kReal, false, "1", "off", true, true, nullptr},
    {"ForcedOnFailing", Bubblewrap::kFailing, false, "1", "off", false, false,
     "WEBKIT_FORCE_SANDBOX=1 has WebKit sandbox web processes, but it cannot run"},
    {"WorkingRequire", Bubblewrap::kReal, false, nullptr, "require", true, true, nullptr},
    {"WorkingOff", Bubblewrap::kReal, false, nullptr, "off", true, false, nullptr},
};

class SandboxChoice : public Sandbox, public testing::WithParamInterface<Case> {};

// Never an abort or a hang: the engine either starts, sandboxed or not as the case says, with
// the renderer module loaded, or QUORV_Initialize returns 0 and nothing runs.
TEST_P(SandboxChoice, StartsOrRefusesAsAsked) {
  const Case& c = GetParam();
  ASSERT_EQ(QUORV_SetOption("sandbox", c.option), 1);
  const std::string page = HtmlPage("<p>choice</p>");
  const ForceSandbox force(c.force);
  const Dockerenv dockerenv(c.dockerenv);
  const BubblewrapInPlace bubblewrap(c.bubblewrap);
  const CapturedErrors errors;
  if (!c.starts) {
    EXPECT_EQ(Start(page.c_str(), 64, 64), 0);
    EXPECT_TRUE(EngineChildren().empty());
  } else {
    ASSERT_EQ(Start(page.c_str(), 64, 64), 1);
    ASSERT_TRUE(WaitForLoad());
    EXPECT_EQ(Evaluate("typeof cefQuery"), "\"function\"") << "the renderer module is loaded";
    const int pid = WebProcess();
    ASSERT_NE(pid, 0);
    EXPECT_EQ(NamespacePids(pid).size(), c.sandboxed ? 2u : 1u) << StatusField(pid, "NSpid");
  }
  const std::vector<std::string> lines = errors.SandboxLines();
  if (!c.logged) {
    EXPECT_TRUE(lines.empty()) << lines.front();
  } else {
    ASSERT_EQ(lines.size(), 1u) << errors.Text();
    EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SandboxChoice, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
