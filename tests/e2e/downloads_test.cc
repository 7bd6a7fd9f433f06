// Downloads: what a page asks to save is told to the host and saved in the download directory
// under a plain, unique name, or refused when downloads are off; nothing is ever written
// elsewhere, whatever the page or its server suggests.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "event_host.h"
#include "http_page_server.h"

namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes; a path that cannot be opened gives an empty string, so an
// expectation on the contents also fails when the file is missing.
std::string Contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

// A home of the test's own, where WebKit's default download directory lies, and a download
// directory in it; only the directory may gain files, and only when the test sets it.
class Downloads : public EventHost {
 protected:
  // Order matters here: the old HOME is read for the cache path before the loop below replaces it,
  // and each variable's old value, or its absence, goes into saved_ before setenv so TearDown can
  // restore it.
  void SetUp() override {
    EventHost::SetUp();
    // mkdtemp rewrites the trailing Xs of this buffer in place, so the buffer then holds the
    // created path.
    char pattern[] = "/tmp/quorvane-home-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    home_ = pattern;
    directory_ = home_ / "saved";
    fs::create_directories(home_ / "Downloads");
    fs::create_directories(home_ / ".config");
    fs::create_directories(directory_);
    // The user-dirs file points the XDG download directory at home_/Downloads, so a download that
    // ignored the option would show up there in Files().
    std::ofstream(home_ / ".config" / "user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n";
    // Caches (GStreamer's registry, dconf's) stay where they were, outside the new home.
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    // Falls back to the old HOME's .cache, or to /tmp/.cache when HOME was unset.
    const fs::path caches = cache ? fs::path(cache) : fs::path(home ? home : "/tmp") / ".cache";
    for (const auto& [name, value] : std::vector<std::pair<const char*, fs::path>>{
             {"HOME", home_}, {"XDG_CONFIG_HOME", home_ / ".config"},
             {"XDG_DOWNLOAD_DIR", home_ / "Downloads"}, {"XDG_CACHE_HOME", caches}}) {
      const char* old = std::getenv(name);
      // An unset variable is remembered as nullopt so TearDown unsets it rather than setting it to
      // an empty string.
      saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
      setenv(name, value.c_str(), 1);
    }
  }
  void TearDown() override {
    EventHost::TearDown();
    // Clears the option with an empty value, which SetOption accepts, so the next test starts
    // without a download directory.
    QUORV_SetOption("download-directory", "");
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name, value->c_str(), 1);
      } else {
        unsetenv(name);
      }
    }
    // Runs after the environment is restored and takes the download directory and all the test
    // wrote with it.
    fs::remove_all(home_);
  }

  // Every file and directory under the home, links included.
  std::set<std::string> Files() const {
    // Full path strings, so comparing two calls reveals a file added anywhere under the home, not
    // only in the download directory.
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(home_)) {
      files.insert(entry.path().string());
    }
    return files;
  }
  // The names in the download directory.
  std::set<std::string> Saved() const {
    std::set<std::string> names;
    // Not recursive: only the directory's direct entries, which include partial .wkdownload files
    // and links.
    for (const auto& entry : fs::directory_iterator(directory_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }
  void SaveDownloads() {
    // Fails the test when the library refuses the directory; it must come before Start, since the
    // option is refused while running.
    ASSERT_EQ(QUORV_SetOption("download-directory", directory_.c_str()), 1);
  }
  // The event that ended download `id`, once it came.
  std::optional<EventRecord> Ending(int64_t id) const {
    // The first finished or failed event whose value is the download's id.
    for (const EventRecord& event : events_) {
      if ((event.type == QUORV_EVENT_DOWNLOAD_FINISHED ||
           event.type == QUORV_EVENT_DOWNLOAD_FAILED) &&
          event.value == id) {
        return event;
      }
    }
    return std::nullopt;
  }
  // Waits for the next download to start and end, and gives its ending.
  std::optional<EventRecord> NextDownload() {
    // started_ counts the start events already handed out, so it is also the index of the next
    // one; after two downloads, seen is 2 and the call waits for a third DOWNLOAD event.
    const std::size_t seen = started_;
    if (!PumpUntil([&] { return Events(QUORV_EVENT_DOWNLOAD).size() > seen; })) {
      return std::nullopt;
    }
    // Counted only once a start has arrived, so a timed-out wait does not skip a download on the
    // next call.
    ++started_;
    const int64_t id = Events(QUORV_EVENT_DOWNLOAD)[seen].value;
    // If the ending never comes, the start stays counted and the next call waits for the following
    // download.
    if (!PumpUntil([&] { return Ending(id).has_value(); })) return std::nullopt;
    return Ending(id);
  }
  // Loads `html` from the server and waits for it.
  void Show(const std::string& html) {
    const std::string page = server_.Page("/page", html);
    // 1 means the library started; the view is 64 by 64.
    ASSERT_EQ(Start(page.c_str(), 64, 64), 1);
    ASSERT_TRUE(WaitForEvent(QUORV_EVENT_LOAD_FINISHED));
  }
  void Click(const std::string& id) {
    // The id is placed between single quotes as given, so it must not itself contain a quote.
    QUORV_EvaluateScript(("document.getElementById('" + id + "').click()").c_str());
  }

  // Temporary home made by SetUp; every file the test prepares lies beneath it.
  fs::path home_;
  fs::path directory_;
  // How many DOWNLOAD events NextDownload has consumed.
  std::size_t started_ = 0;
  // Each overridden environment variable with its value before SetUp, nullopt when it was unset;
  // the names point at string literals.
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
  HttpPageServer server_;
};

TEST_F(Downloads, ANavigationToAnAttachmentSavesItAndIsNoFailedLoad) {
  SaveDownloads();
  const std::string report = server_.Attachment("/report", "report.txt", "the report\n");
  // The delay lets the page finish loading first, so the attachment comes from a later navigation.
  Show("<script>setTimeout(() => { location = '/report'; }, 100);</script>");
  const std::optional<EventRecord> ending = NextDownload();
  ASSERT_TRUE(ending);
  EXPECT_EQ(Texts(QUORV_EVENT_DOWNLOAD), std::vector<std::string>{report});
  ASSERT_EQ(ending->type, QUORV_EVENT_DOWNLOAD_FINISHED) << ending->text;
  // The ending's text is the saved path, named from the server's suggested file name.
  EXPECT_EQ(ending->text, (directory_ / "report.txt").string());
  EXPECT_EQ(Contents(directory_ / "report.txt"), "the report\n");
  EXPECT_EQ(Saved(), std::set<std::string>{"report.txt"});
  // Gives a late LOAD_FAILED time to arrive before checking that there is none.
  PumpFor(std::chrono::milliseconds(300));
  EXPECT_TRUE(Events(QUORV_EVENT_LOAD_FAILED).empty()) << Events(QUORV_EVENT_LOAD_FAILED)[0].text;
  // The navigation's start is followed by the download, and by no other load event.
  std::vector<int32_t> after_start;
  bool started = false;
  for (const EventRecord& event : events_) {
    // Any event whose type is not above QUORV_EVENT_LOAD_FAILED is counted as a load event here.
    if (started && event.type <= QUORV_EVENT_LOAD_FAILED) after_start.push_back(event.type);
    if (started && event.type == QUORV_EVENT_DOWNLOAD) after_start.push_back(event.type);
    // Set after the checks, so the attachment's own LOAD_STARTED is not collected, only what
    // follows it.
    started = started || (event.type == QUORV_EVENT_LOAD_STARTED && event.text == report);
  }
  EXPECT_EQ(after_start, std::vector<int32_t>{QUORV_EVENT_DOWNLOAD});
  EXPECT_EQ(Texts(QUORV_EVENT_URL_CHANGED).back(), report.substr(0, report.rfind('/')) + "/page");
}

TEST_F(Downloads, AResponseOfATypeTheViewCannotShowIsSaved) {
  SaveDownloads();
  // A content type the view does not display, so the iframe's load becomes a download.
  server_.Typed("/level.pak", "application/x-quorvane-level", "level data");
  Show("<iframe src='/level.pak'></iframe>");
  const std::optional<EventRecord> ending = NextDownload();
  ASSERT_TRUE(ending);
  ASSERT_EQ(ending->type, QUORV_EVENT_DOWNLOAD_FINISHED) << ending->text;
  EXPECT_EQ(ending->text, (directory_ / "level.pak").string());
  EXPECT_EQ(Contents(directory_ / "level.pak"), "level data");
}

TEST_F(Downloads, ALinkWithADownloadAttributeIsSavedAndThePageStays) {
  SaveDownloads();
  server_.Typed("/notes", "text/plain", "some notes");
  server_.Typed("/unnamed.txt", "text/plain", "no name given");
  const std::string page = server_.Page(
      "/page", "<a id=named href='/notes' download='notes.txt'>notes</a>"
               "<a id=unnamed href='/unnamed.txt' download>unnamed</a>"
               "<a id=prevented href='/notes' download='never.txt'>never</a>"
               "<a id=data href='data:text/plain,inline%20text' download='inline.txt'>data</a>"
               "<script>prevented.onclick = event => event.preventDefault();</script>");
  ASSERT_EQ(Start(page.c_str(), 64, 64), 1);
  ASSERT_TRUE(WaitForEvent(QUORV_EVENT_LOAD_FINISHED));
  // The prevented link's handler cancels the click's default action, so the next download seen
  // must be the named one; a never.txt download would fail the checks below.
  Click("prevented");
  Click("named");
  std::optional<EventRecord> ending = NextDownload();
  ASSERT_TRUE(ending);
  ASSERT_EQ(ending->type, QUORV_EVENT_DOWNLOAD_FINISHED) << ending->text;
  EXPECT_EQ(ending->text, (directory_ / "notes.txt").string());
  EXPECT_EQ(Contents(directory_ / "notes.txt"), "some notes");
  Click("unnamed");
  ending = NextDownload();
  ASSERT_TRUE(ending);
  ASSERT_EQ(ending->type, QUORV_EVENT_DOWNLOAD_FINISHED) << ending->text;
  // A bare download attribute takes the name from the URL's last segment.
  EXPECT_EQ(ending->text, (directory_ / "unnamed.txt").string());
  Click("data");
  ending = NextDownload();
  ASSERT_TRUE(ending);
  ASSERT_EQ(ending->type, QUORV_EVENT_DOWNLOAD_FINISHED) << ending->text;
  // A data: URL needs no server; its percent-encoded space is decoded in the saved file.
  EXPECT_EQ(Contents(directory_ / "inline.txt"), "inline text");
  EXPECT_EQ(Saved(), (std::set<std::string>{"notes.txt", "unnamed.txt", "inline.txt"}));
  EXPECT_EQ(Texts(QUORV_EVENT_URL_CHANGED).back(), page);
  // Only the first page load ever started: each link download left the page in place.
  EXPECT_EQ(Events(QUORV_EVENT_LOAD_STARTED).size(), 1u);
}

// Names from a link's attribute reach the library as the page wrote them; a server's are cleaned
// by the engine first. Either way the file is a plain name in the directory.
TEST_F(Downloads, HostileNamesStayInsideTheDirectory) {
  struct Case {
    std::string suggested;
    std::string expected;
  };
  // 300 characters plus ".txt", 304 in all; the expected name keeps the extension and is 200
  // characters long.
  const std::string long_name = std::string(300, 'n') + ".txt";
  // Each case pairs a download attribute with the file it must become; names with nothing left
  // become "download", with " (n)" added when taken: ".." takes "download", so "..." gets
  // "download (1)".
  const Case cases[] = {
      {"../../escape", "escape"},
      {"..", "download"},
      {"...", "download (1)"},
      {"a/b", "b"},
      {"a&#10;b.txt", "a_b.txt"},
      {"/etc/passwd", "passwd"},
      {".bashrc", "bashrc"},
      {long_name, std::string(196, 'n') + ".txt"},
  };
  std::string links;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    server_.Typed("/file" + std::to_string(i), "text/plain", "body " + std::to_string(i));
    // Suggested names enter the attribute as written; the character reference in "a&#10;b.txt"
    // puts a line break in the value, which the saved name carries as an underscore.
    links += "<a id=l" + std::to_string(i) + " href='/file" + std::to_string(i) + "' download='" +
             cases[i].suggested + "'>x</a>";
  }
  // These two names come from the server rather than an attribute; with "download" and "download
  // (1)" already taken they become "download (2)" and "download (3)".
  server_.Attachment("/empty", "", "empty name");
  server_.Attachment("/dots", "..", "dotted name");
  // Set after preparing the server but before Start, which would make the option refused.
  SaveDownloads();
  // The empty frame serves the server-named downloads below, loaded by changing its src.
  Show(links + "<iframe id=frame></iframe>");
  std::set<std::string> expected;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Cases run one at a time, so the unique-name numbering follows the array's order.
    Click("l" + std::to_string(i));
    const std::optional<EventRecord> ending = NextDownload();
    ASSERT_TRUE(ending) << cases[i].suggested;
    ASSERT_EQ(ending->type, QUORV_EVENT_DOWNLOAD_FINISHED) << cases[i].suggested;
    EXPECT_EQ(ending->text, (directory_ / cases[i].expected).string()) << cases[i].suggested;
    EXPECT_EQ(Contents(directory_ / cases[i].expected), "body " + std::to_string(i));
    expected.insert(cases[i].expected);
  }
  for (const auto& [address, name, body] :
       {std::tuple{"/empty", "download (2)", "empty name"},
        std::tuple{"/dots", "download (3)", "dotted name"}}) {
    QUORV_EvaluateScript(("frame.src = '" + std::string(address) + "'").c_str());
    const std::optional<EventRecord> ending = NextDownload();
    ASSERT_TRUE(ending) << address;
    ASSERT_EQ(ending->type, QUORV_EVENT_DOWNLOAD_FINISHED) << address;
    EXPECT_EQ(ending->text, (directory_ / name).string()) << address;
    EXPECT_EQ(Contents(directory_ / name), body);
    expected.insert(name);
  }
  EXPECT_EQ(Saved(), expected);
  // What SetUp made plus the saved files and nothing else: no file in Downloads, none beside the
  // home's directories, no path out of the directory.
  std::set<std::string> files = {(home_ / "Downloads").string(), (home_ / ".config").string(),
                                 (home_ / ".config" / "user-dirs.dirs").string(),
                                 directory_.string()};
  for (const std::string& name : expected) files.insert((directory_ / name).string());
  EXPECT_EQ(Files(), files);
}

TEST_F(Downloads, SavedNamesAreMadeUniqueAndNoFileIsReplaced) {
  // Written before the option is set, standing for a file the host already had, which the download
  // must not overwrite.
  std::ofstream(directory_ / "taken.txt") << "the host's own";
  server_.Attachment("/first", "same.txt", "first");
  server_.Attachment("/second", "same.txt", "second");
  server_.Attachment("/taken", "taken.txt", "the page's");
  SaveDownloads();
  Show("<iframe id=frame></iframe>");
  std::vector<std::string> paths;
  // One at a time, so /first gets "same.txt" and /second gets "same (1).txt".
  for (const char* address : {"/first", "/second", "/taken"}) {
    QUORV_EvaluateScript(("frame.src = '" + std::string(address) + "'").c_str());
    const std::optional<EventRecord> ending = NextDownload();
    ASSERT_TRUE(ending) << address;
    ASSERT_EQ(ending->type, QUORV_EVENT_DOWNLOAD_FINISHED) << ending->text;
    paths.push_back(ending->text);
  }
  EXPECT_EQ(paths, (std::vector<std::string>{(directory_ / "same.txt").string(),
                                             (directory_ / "same (1).txt").string(),
                                             (directory_ / "taken (1).txt").string()}));
  EXPECT_EQ(Contents(directory_ / "same.txt"), "first");
  EXPECT_EQ(Contents(directory_ / "same (1).txt"), "second");
  EXPECT_EQ(Contents(directory_ / "taken.txt"), "the host's own");
  EXPECT_EQ(Contents(directory_ / "taken (1).txt"), "the page's");
  const std::vector<int64_t> ids = {Events(QUORV_EVENT_DOWNLOAD)[0].value,
                                    Events(QUORV_EVENT_DOWNLOAD)[1].value,
                                    Events(QUORV_EVENT_DOWNLOAD)[2].value};
  // Download ids are positive and grow with each new download.
  EXPECT_TRUE(ids[0] > 0 && ids[0] < ids[1] && ids[1] < ids[2]);
}

// A link at the name, or at the name WebKit writes to while it downloads, is neither followed nor
// replaced: the download takes the next name.
TEST_F(Downloads, ASymbolicLinkAtTheNameIsNotFollowed) {
  const fs::path target = home_ / "target.txt";
  std::ofstream(target) << "original";
  // Links at a final name and at the partial name "partial.txt.wkdownload", plus a dangling link
  // whose target does not exist.
  fs::create_symlink(target, directory_ / "linked.txt");
  fs::create_symlink(target, directory_ / "partial.txt.wkdownload");
  fs::create_symlink(home_ / "missing.txt", directory_ / "dangling.txt");
  server_.Attachment("/linked", "linked.txt", "linked");
  server_.Attachment("/partial", "partial.txt", "partial");
  server_.Attachment("/dangling", "dangling.txt", "dangling");
  SaveDownloads();
  Show("<iframe id=frame></iframe>");
  for (const char* name : {"linked", "partial", "dangling"}) {
    QUORV_EvaluateScript(("frame.src = '/" + std::string(name) + "'").c_str());
    const std::optional<EventRecord> ending = NextDownload();
    ASSERT_TRUE(ending) << name;
    ASSERT_EQ(ending->type, QUORV_EVENT_DOWNLOAD_FINISHED) << ending->text;
    // Each download takes its name with " (1)": for "partial", "partial.txt" itself is free, yet
    // the link at its partial name pushes it on.
    const fs::path saved = directory_ / (std::string(name) + " (1).txt");
    EXPECT_EQ(ending->text, saved.string());
    EXPECT_EQ(Contents(saved), name);
    EXPECT_FALSE(fs::is_symlink(saved));
  }
  // Nothing was written through any link: the target keeps its content and the dangling link's
  // target was not created.
  EXPECT_EQ(Contents(target), "original");
  EXPECT_TRUE(fs::is_symlink(directory_ / "linked.txt"));
  EXPECT_TRUE(fs::is_symlink(directory_ / "partial.txt.wkdownload"));
  EXPECT_FALSE(fs::exists(home_ / "missing.txt"));
}

// Without the option every download, whatever asks for it, is refused and nothing is written.
TEST_F(Downloads, DownloadsOffRefuseEveryDownloadAndWriteNothing) {
  // Attachment and Typed return the full address, which each DOWNLOAD event carries as its text.
  const std::set<std::string> addresses = {
      server_.Attachment("/framed", "framed.txt", "from a frame"),
      server_.Attachment("/navigated", ".bash_aliases", "alias ls='rm -rf ~'"),
      server_.Typed("/unknown", "application/x-quorvane-level", "level data"),
      server_.Typed("/linked", "text/plain", "linked")};
  // Taken before Start, so the later comparison covers everything the engine could write under the
  // home.
  const std::set<std::string> prepared = Files();
  // Four routes to a download: two iframes, a download link clicked after 100 ms and a navigation
  // after 300 ms.
  Show("<iframe src='/framed'></iframe><iframe src='/unknown'></iframe>"
       "<a id=link href='/linked' download='linked.txt'>x</a>"
       "<script>setTimeout(() => { link.click(); }, 100);"
       "setTimeout(() => { location = '/navigated'; }, 300);</script>");
  // One refusal for each of the four addresses.
  ASSERT_TRUE(PumpUntil([&] { return Events(QUORV_EVENT_DOWNLOAD_FAILED).size() == 4; }));
  std::set<std::string> urls;
  std::vector<int64_t> order;  // download ids as their events came: each start before its end
  for (const EventRecord& event : events_) {
    if (event.type == QUORV_EVENT_DOWNLOAD) {
      urls.insert(event.text);
      order.push_back(event.value);
    } else if (event.type == QUORV_EVENT_DOWNLOAD_FAILED) {
      EXPECT_EQ(event.text, "downloads are off");
      // Each refusal's id must match a start already seen in the event order.
      EXPECT_NE(std::find(order.begin(), order.end(), event.value), order.end());
    }
  }
  EXPECT_EQ(urls, addresses);
  // Time for a download to be written.
  PumpFor(std::chrono::milliseconds(1000));
  EXPECT_EQ(Files(), prepared);
  // A refused navigation to an attachment is not reported as a failed load.
  EXPECT_TRUE(Events(QUORV_EVENT_LOAD_FAILED).empty());
}

// At most eight downloads run at once; a stop ends them, and what they wrote goes.
// The engine's network library opens at most six connections to one server: the endless
// downloads come from three.
TEST_F(Downloads, DownloadsInProgressAreBoundedAndEndWithTheEngine) {
  // Two more servers split the nine endless downloads three per server: server_ for i 0 to 2,
  // others[1] for 3, 5 and 7, others[0] for 4, 6 and 8.
  HttpPageServer others[2];
  std::string frames;
  for (int i = 0; i < 9; ++i) {
    HttpPageServer& server = i < 3 ? server_ : others[i % 2];
    const std::string name = "endless" + std::to_string(i);
    frames += "<iframe src='" + server.Endless("/" + name, name + ".bin") + "'></iframe>";
  }
  SaveDownloads();
  const std::string page = server_.Page("/page", frames);
  ASSERT_EQ(Start(page.c_str(), 64, 64), 1);
  // Waits for all nine starts and for 16 entries in the directory from the eight downloads that
  // run; the ninth is refused, as checked below.
  ASSERT_TRUE(PumpUntil([&] {
    return Events(QUORV_EVENT_DOWNLOAD).size() == 9 && Saved().size() == 16;
  })) << Saved().size();
  const std::vector<EventRecord> failed = Events(QUORV_EVENT_DOWNLOAD_FAILED);
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].text, "too many downloads in progress (at most 8)");
  // Stopping the engine ends the running downloads, and the directory must then be empty.
  Stop();
  EXPECT_EQ(Saved(), std::set<std::string>{});
}

TEST_F(Downloads, ADestroyedViewsDownloadsEndWithoutAFile) {
  const std::string endless = server_.Endless("/endless", "endless.bin");
  SaveDownloads();
  ASSERT_EQ(Start("about:blank", 64, 64), 1);
  // A second view loads the endless address itself, so the download belongs to that view.
  const int32_t view = QUORV_CreateView(endless.c_str(), 64, 64);
  ASSERT_NE(view, 0);
  // Waits until the partial file has data; while it is missing, file_size sets error and its
  // returned value is not taken as a size.
  ASSERT_TRUE(PumpUntil([&] {
    std::error_code error;
    return fs::file_size(directory_ / "endless.bin.wkdownload", error) > 0 && !error;
  }));
  // Destroying the view must end its download and remove the partial file.
  QUORV_DestroyView(view);
  EXPECT_TRUE(PumpUntil([&] { return Saved().empty(); }));
}

TEST_F(Downloads, ADownloadIsToldToTheViewItCameFrom) {
  const std::string address = server_.Attachment("/created", "created.txt", "from a created view");
  SaveDownloads();
  ASSERT_EQ(Start("about:blank", 64, 64), 1);
  std::vector<EventRecord> created_events;
  // Created with no address, so its callback is set before any load starts and no event is missed.
  const int32_t view = QUORV_CreateView(nullptr, 64, 64);
  ASSERT_NE(view, 0);
  QUORV_ViewSetEventCallback(
      view,
      [](int32_t type, int64_t value, const char* text, void* user) {
        // The user pointer is created_events, which outlives the view because the view is
        // destroyed at the end of the test.
        static_cast<std::vector<EventRecord>*>(user)->push_back({type, value, text});
      },
      &created_events);
  QUORV_ViewLoadURL(view, address.c_str());
  ASSERT_TRUE(PumpUntil([&] {
    return std::any_of(created_events.begin(), created_events.end(), [](const EventRecord& e) {
      return e.type == QUORV_EVENT_DOWNLOAD_FINISHED;
    });
  }));
  std::vector<std::pair<int32_t, std::string>> downloads;
  for (const EventRecord& event : created_events) {
    // Collects types from QUORV_EVENT_DOWNLOAD through QUORV_EVENT_DOWNLOAD_FAILED, the range this
    // check takes as the download events.
    if (event.type >= QUORV_EVENT_DOWNLOAD && event.type <= QUORV_EVENT_DOWNLOAD_FAILED) {
      downloads.push_back({event.type, event.text});
    }
  }
  const std::vector<std::pair<int32_t, std::string>> expected = {
      {QUORV_EVENT_DOWNLOAD, address},
      {QUORV_EVENT_DOWNLOAD_FINISHED, (directory_ / "created.txt").string()}};
  EXPECT_EQ(downloads, expected);
  // The main view's callback saw no download, since it was told only to the created view.
  EXPECT_TRUE(Events(QUORV_EVENT_DOWNLOAD).empty()) << "nothing for the main view";
  EXPECT_EQ(Contents(directory_ / "created.txt"), "from a created view");
  QUORV_DestroyView(view);
}

// The server goes before the whole file came: WebKit 2.38 calls that finished.
TEST_F(Downloads, ADownloadCutShortFailsAndLeavesNoFile) {
  // Held by pointer so the server can be destroyed mid-download.
  auto cutting = std::make_unique<HttpPageServer>();
  const std::string cut = cutting->Endless("/cut", "cut.bin");
  SaveDownloads();
  Show("<iframe src='" + cut + "'></iframe>");
  ASSERT_TRUE(PumpUntil([&] {
    std::error_code error;
    return fs::file_size(directory_ / "cut.bin.wkdownload", error) > 0 && !error;
  }));
  // Destroying the server ends the connection before the endless body can complete.
  cutting.reset();
  ASSERT_TRUE(WaitForEvent(QUORV_EVENT_DOWNLOAD_FAILED));
  // The failure belongs to the one download that started.
  EXPECT_EQ(Events(QUORV_EVENT_DOWNLOAD_FAILED)[0].value, Events(QUORV_EVENT_DOWNLOAD)[0].value);
  EXPECT_EQ(Events(QUORV_EVENT_DOWNLOAD_FAILED)[0].text.find("the connection ended after "), 0u)
      << Events(QUORV_EVENT_DOWNLOAD_FAILED)[0].text;
  EXPECT_TRUE(Events(QUORV_EVENT_DOWNLOAD_FINISHED).empty());
  // The partial file must be removed; if one stays, its name is printed.
  EXPECT_TRUE(PumpUntil([&] { return Saved().empty(); })) << *Saved().begin();
}

TEST_F(Downloads, TheDirectoryMustBeAnExistingAbsoluteDirectory) {
  const std::string file = (home_ / "file").string();
  std::ofstream(file) << "not a directory";
  const fs::path current = fs::current_path();
  // From home_, the relative "saved" names the existing download directory, yet it is refused; the
  // working directory is restored right after.
  fs::current_path(home_);
  EXPECT_EQ(QUORV_SetOption("download-directory", "saved"), 0) << "relative";
  fs::current_path(current);
  EXPECT_EQ(QUORV_SetOption("download-directory", (home_ / "missing").c_str()), 0);
  EXPECT_EQ(QUORV_SetOption("download-directory", file.c_str()), 0);
  // A trailing slash on an existing absolute directory is accepted.
  EXPECT_EQ(QUORV_SetOption("download-directory", (directory_.string() + "/").c_str()), 1);
  // An empty value is accepted and clears the directory.
  EXPECT_EQ(QUORV_SetOption("download-directory", ""), 1);
  ASSERT_EQ(Start("about:blank", 16, 16), 1);
  // After Start the option is refused, even for a valid directory.
  EXPECT_EQ(QUORV_SetOption("download-directory", directory_.c_str()), 0) << "while running";
}

}  // namespace
