// Files the host chooses for a page's <input type=file> reach a sandboxed web process, which
// cannot see the host's /tmp where they are.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "library_host.h"
#include "web_process_view.h"
#include "without_dockerenv.h"

namespace {

// Fixture whose one event callback counts file choosers, keeps console lines and notes when the
// page has loaded, for the test to poll through PumpUntil.
class SandboxedFiles : public LibraryHost {
 protected:
  void SetUp() override {
    LibraryHost::SetUp();
    // Skips when SandboxUnavailable gives a reason, before any callback points at this fixture.
    if (!SandboxUnavailable().empty()) GTEST_SKIP() << SandboxUnavailable();
    QUORV_SetEventCallback(&SandboxedFiles::RecordEvent, this);
  }
  void TearDown() override {
    LibraryHost::TearDown();
    QUORV_SetEventCallback(nullptr, nullptr);
    // Puts the sandbox option back to "auto", so the test's "require" does not carry into later
    // tests.
    QUORV_SetOption("sandbox", "auto");
  }

  static void RecordEvent(int32_t type, int64_t, const char* text, void* user) {
    auto* self = static_cast<SandboxedFiles*>(user);
    if (type == QUORV_EVENT_FILE_CHOOSER) ++self->choosers_;
    if (type == QUORV_EVENT_CONSOLE) self->console_.push_back(text);
    if (type == QUORV_EVENT_LOAD_FINISHED) self->loaded_ = true;
  }

  int choosers_ = 0;
  bool loaded_ = false;
  std::vector<std::string> console_;
};

TEST_F(SandboxedFiles, ChosenFilesReachThePage) {
  // With "require", Start fails rather than run unsandboxed, so the checks below concern a
  // sandboxed process.
  ASSERT_EQ(QUORV_SetOption("sandbox", "require"), 1);
  // mkdtemp replaces the XXXXXX in place, so directory holds the created path afterwards.
  char directory[] = "/tmp/quorvane-chosen-XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  const std::string path = std::string(directory) + "/chosen.txt";
  std::ofstream(path) << "read in the sandbox";
  const std::string page = HtmlPage(
      "<body style='margin:0'><input id=input type=file "
      "style='position:absolute;left:0;top:0;width:200px;height:60px'><script>"
      "input.addEventListener('change', () => {"
      "  const reader = new FileReader();"
      "  reader.onload = () => console.log('read: ' + reader.result);"
      "  reader.onerror = () => console.log('unread');"
      "  reader.readAsText(input.files[0]);"
      "});</script>");
  ASSERT_EQ(Start(page.c_str(), 300, 100), 1);
  ASSERT_TRUE(PumpUntil([&] { return loaded_; }));
  ASSERT_TRUE(FirstFrame());
  const std::vector<int> processes = WebProcesses();
  ASSERT_EQ(processes.size(), 1u);
  // Looks through the web process's /proc root: a failing access means the host's /tmp is outside
  // its view.
  EXPECT_NE(access(("/proc/" + std::to_string(processes[0]) + "/root" + path).c_str(), F_OK), 0)
      << "the web process does not see the file by itself";
  // A press and release at (50, 30) fall inside the 200×60 input placed at the page's top-left
  // corner.
  QUORV_MouseButton(50, 30, QUORV_BUTTON_LEFT, 1, 0);
  QUORV_MouseButton(50, 30, QUORV_BUTTON_LEFT, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return choosers_ == 1; }));
  const char* const paths[] = {path.c_str()};
  // The page's change handler then reads the file and logs "read: " with its text, or "unread".
  QUORV_ViewAnswerFileChooser(QUORV_MainView(), paths, 1);
  EXPECT_TRUE(PumpUntil([&] { return !console_.empty(); }));
  EXPECT_EQ(console_, std::vector<std::string>{"read: read in the sandbox"});
  // Reached only when no ASSERT above has returned early.
  std::remove(path.c_str());
  rmdir(directory);
}

}  // namespace
