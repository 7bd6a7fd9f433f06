// <input type=file>: the file chooser event, the host's answer reaching the page through
// FileReader, cancelling, and what cancels a chooser without an answer.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "event_host.h"

namespace {

// A file input over the view's top-left corner; the page logs "clicks:N" at each click and, at
// each change, "files:" and each file's name and text, read with FileReader.
const char kFilePage[] = R"(<meta charset="utf-8"><body style="margin:0">
<input id=input type=file %s style="position:absolute;left:0;top:0;width:200px;height:60px">
<script>
let clicks = 0;
input.addEventListener('click', () => console.log('clicks:' + ++clicks));
const read = file => new Promise(done => {
  const reader = new FileReader();
  reader.onload = () => done(file.name + '=' + reader.result);
  reader.onerror = () => done(file.name + ' unread');
  reader.readAsText(file);
});
input.addEventListener('change', async () => {
  const texts = await Promise.all([...input.files].map(read));
  console.log('files:' + texts.join('|'));
});
</script>)";

std::string FilePage(const std::string& attributes) {
  std::vector<char> html(sizeof kFilePage + attributes.size());
  std::snprintf(html.data(), html.size(), kFilePage, attributes.c_str());
  return HtmlPage(html.data());
}

class Files : public EventHost {
 protected:
  void SetUp() override {
    EventHost::SetUp();
    char directory[] = "/tmp/quorvane-files-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    directory_ = directory;
  }
  void TearDown() override {
    EventHost::TearDown();
    for (const std::string& path : made_) std::remove(path.c_str());
    rmdir(directory_.c_str());
  }

  std::string MakeFile(const std::string& name, const std::string& text) {
    const std::string path = directory_ + "/" + name;
    std::ofstream(path) << text;
    made_.push_back(path);
    return path;
  }

  void StartPage(const std::string& attributes) {
    page_ = FilePage(attributes);
    ASSERT_EQ(Start(page_.c_str(), 300, 100), 1);
    ASSERT_TRUE(PumpUntil([&] { return !Events(QUORV_EVENT_LOAD_FINISHED).empty(); }));
    ASSERT_TRUE(FirstFrame());
  }

  void ClickInput() {
    QUORV_ViewMouseButton(QUORV_MainView(), 50, 30, QUORV_BUTTON_LEFT, 1, 0);
    QUORV_ViewMouseButton(QUORV_MainView(), 50, 30, QUORV_BUTTON_LEFT, 0, 0);
  }

  bool WaitForChoosers(std::size_t count) {
    return PumpUntil([&] { return Events(QUORV_EVENT_FILE_CHOOSER).size() >= count; });
  }
  bool WaitForConsole(const std::string& text) {
    return PumpUntil([&] {
      for (const std::string& line : Texts(QUORV_EVENT_CONSOLE)) {
        if (line == text) return true;
      }
      return false;
    });
  }
  std::vector<std::string> Lines(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& line : Texts(QUORV_EVENT_CONSOLE)) {
      if (line.rfind(prefix, 0) == 0) found.push_back(line);
    }
    return found;
  }

  // As the callback EventHost sets.
  static void Record(int32_t type, int64_t value, const char* text, void* user) {
    static_cast<Files*>(user)->events_.push_back({type, value, text});
  }

  std::string directory_;
  std::vector<std::string> made_;
  std::string page_;
};

// The event tells the input's own accept attribute and that several files may be chosen; the
// files given reach the page, names and contents.
TEST_F(Files, AnsweredFilesReachThePage) {
  StartPage("multiple accept=\"image/png,.txt\"");
  ClickInput();
  ASSERT_TRUE(WaitForChoosers(1));
  const EventRecord chooser = Events(QUORV_EVENT_FILE_CHOOSER)[0];
  EXPECT_EQ(chooser.value, 1);
  EXPECT_EQ(chooser.text, "image/png,.txt");
  const std::string first = MakeFile("notes.txt", "first file");
  const std::string second = MakeFile("größe.png", "zweite Datei");
  const char* const paths[] = {first.c_str(), second.c_str()};
  QUORV_ViewAnswerFileChooser(QUORV_MainView(), paths, 2);
  EXPECT_TRUE(WaitForConsole("files:notes.txt=first file|größe.png=zweite Datei"))
      << testing::PrintToString(Texts(QUORV_EVENT_CONSOLE));
  // Answered: a second answer does nothing.
  QUORV_ViewAnswerFileChooser(QUORV_MainView(), paths, 1);
  PumpFor(std::chrono::milliseconds(300));
  EXPECT_EQ(Lines("files:").size(), 1u);
}

// The host may answer from inside the event's own callback.
TEST_F(Files, AnsweredInsideTheEventCallback) {
  const std::string file = MakeFile("inside.txt", "answered at once");
  on_event_ = [&](const EventRecord& event) {
    if (event.type != QUORV_EVENT_FILE_CHOOSER) return;
    const char* const paths[] = {file.c_str()};
    QUORV_ViewAnswerFileChooser(QUORV_MainView(), paths, 1);
  };
  StartPage("");
  ClickInput();
  EXPECT_TRUE(WaitForConsole("files:inside.txt=answered at once"));
  on_event_ = nullptr;
}

// An input for one file without accept: value 0 and empty text, and only the first file given.
TEST_F(Files, OneFileWithoutAccept) {
  StartPage("");
  ClickInput();
  ASSERT_TRUE(WaitForChoosers(1));
  EXPECT_EQ(Events(QUORV_EVENT_FILE_CHOOSER)[0].value, 0);
  EXPECT_EQ(Events(QUORV_EVENT_FILE_CHOOSER)[0].text, "");
  const std::string first = MakeFile("a.txt", "alpha");
  const std::string second = MakeFile("b.txt", "beta");
  const char* const paths[] = {first.c_str(), second.c_str()};
  QUORV_ViewAnswerFileChooser(QUORV_MainView(), paths, 2);
  EXPECT_TRUE(WaitForConsole("files:a.txt=alpha"));
}

// showPicker() opens the chooser without a click on the input; the event still tells the
// attribute as written.
TEST_F(Files, ShowPickerTellsTheAcceptAttributeToo) {
  page_ = HtmlPage(
      "<button id=button style='position:absolute;left:0;top:0;width:200px;height:60px'>"
      "</button><input id=input type=file accept='.txt,image/*'><script>"
      "button.addEventListener('click', () => input.showPicker());"
      "input.addEventListener('change', () => console.log('picked ' + input.files[0].name));"
      "</script>");
  ASSERT_EQ(Start(page_.c_str(), 300, 100), 1);
  ASSERT_TRUE(PumpUntil([&] { return !Events(QUORV_EVENT_LOAD_FINISHED).empty(); }));
  ASSERT_TRUE(FirstFrame());
  ClickInput();
  ASSERT_TRUE(WaitForChoosers(1));
  EXPECT_EQ(Events(QUORV_EVENT_FILE_CHOOSER)[0].text, ".txt,image/*");
  const std::string file = MakeFile("picked.txt", "");
  const char* const paths[] = {file.c_str()};
  QUORV_ViewAnswerFileChooser(QUORV_MainView(), paths, 1);
  EXPECT_TRUE(WaitForConsole("picked picked.txt"));
}

// Cancelled: no change event, and the page can open the chooser again; answers the library
// refuses leave it waiting.
TEST_F(Files, CancelledTheInputCanBeClickedAgain) {
  StartPage("accept=\".txt\"");
  ClickInput();
  ASSERT_TRUE(WaitForChoosers(1));
  const std::string file = MakeFile("c.txt", "gamma");
  const char* const with_null[] = {file.c_str(), nullptr};
  QUORV_ViewAnswerFileChooser(QUORV_MainView(), with_null, 2);
  QUORV_ViewAnswerFileChooser(QUORV_MainView(), nullptr, 1);
  QUORV_ViewAnswerFileChooser(QUORV_MainView(), with_null, -1);
  QUORV_ViewAnswerFileChooser(QUORV_MainView() + 100, with_null, 1);
  QUORV_ViewAnswerFileChooser(QUORV_MainView(), nullptr, 0);
  PumpFor(std::chrono::milliseconds(300));
  EXPECT_TRUE(Lines("files:").empty());
  ClickInput();
  ASSERT_TRUE(WaitForChoosers(2));
  EXPECT_EQ(Events(QUORV_EVENT_FILE_CHOOSER)[1].text, ".txt");
  QUORV_ViewAnswerFileChooser(QUORV_MainView(), with_null, 1);
  EXPECT_TRUE(WaitForConsole("files:c.txt=gamma"));
  EXPECT_EQ(Lines("files:").size(), 1u) << "the cancel fired no change event";
}

// Without an event callback the chooser is cancelled at once: a click once the callback is back
// opens a new one, which one still waiting would have kept from opening.
TEST_F(Files, WithoutAnEventCallbackItIsCancelled) {
  StartPage("");
  const int32_t view = QUORV_MainView();
  QUORV_ViewSetEventCallback(view, nullptr, nullptr);
  ClickInput();
  PumpFor(std::chrono::milliseconds(500));
  QUORV_ViewSetEventCallback(view, &Files::Record, this);
  EXPECT_TRUE(Events(QUORV_EVENT_FILE_CHOOSER).empty());
  ClickInput();
  ASSERT_TRUE(WaitForChoosers(1));
  const std::string file = MakeFile("d.txt", "delta");
  const char* const paths[] = {file.c_str()};
  QUORV_ViewAnswerFileChooser(view, paths, 1);
  EXPECT_TRUE(WaitForConsole("files:d.txt=delta"));
  EXPECT_EQ(Lines("clicks:").back(), "clicks:2") << "both clicks reached the input";
}

// A chooser waiting when its page goes is cancelled: a late answer does nothing, and the next
// page's input opens one of its own.
TEST_F(Files, ThePageGoingCancelsIt) {
  StartPage("");
  ClickInput();
  ASSERT_TRUE(WaitForChoosers(1));
  const std::string next = FilePage("accept=\"text/plain\"");
  QUORV_LoadURL(next.c_str());
  ASSERT_TRUE(PumpUntil([&] {
    const std::vector<EventRecord> finished = Events(QUORV_EVENT_LOAD_FINISHED);
    return !finished.empty() && finished.back().text == next;
  }));
  const std::string file = MakeFile("e.txt", "epsilon");
  const char* const paths[] = {file.c_str()};
  QUORV_ViewAnswerFileChooser(QUORV_MainView(), paths, 1);
  PumpFor(std::chrono::milliseconds(300));
  EXPECT_TRUE(Lines("files:").empty());
  ClickInput();
  ASSERT_TRUE(WaitForChoosers(2));
  EXPECT_EQ(Events(QUORV_EVENT_FILE_CHOOSER)[1].text, "text/plain");
  QUORV_ViewAnswerFileChooser(QUORV_MainView(), paths, 1);
  EXPECT_TRUE(WaitForConsole("files:e.txt=epsilon"));
}

// A view destroyed, and the engine stopped, with a chooser waiting: nothing is left of it.
TEST_F(Files, DestroyedViewAndStopWithAChooserWaiting) {
  StartPage("");
  const std::string page = FilePage("");
  const int32_t created = QUORV_CreateView(page.c_str(), 300, 100);
  ASSERT_NE(created, 0);
  std::vector<EventRecord> created_events;
  QUORV_ViewSetEventCallback(
      created,
      [](int32_t type, int64_t value, const char* text, void* user) {
        static_cast<std::vector<EventRecord>*>(user)->push_back({type, value, text});
      },
      &created_events);
  const auto created_finished = [&] {
    for (const EventRecord& event : created_events) {
      if (event.type == QUORV_EVENT_LOAD_FINISHED) return true;
    }
    return false;
  };
  ASSERT_TRUE(PumpUntil(created_finished));
  PumpFor(std::chrono::milliseconds(300));
  QUORV_ViewMouseButton(created, 50, 30, QUORV_BUTTON_LEFT, 1, 0);
  QUORV_ViewMouseButton(created, 50, 30, QUORV_BUTTON_LEFT, 0, 0);
  ASSERT_TRUE(PumpUntil([&] {
    for (const EventRecord& event : created_events) {
      if (event.type == QUORV_EVENT_FILE_CHOOSER) return true;
    }
    return false;
  }));
  QUORV_DestroyView(created);
  const std::string file = MakeFile("f.txt", "zeta");
  const char* const paths[] = {file.c_str()};
  QUORV_ViewAnswerFileChooser(created, paths, 1);
  // The main view's chooser is its own, and waits until the stop.
  ClickInput();
  ASSERT_TRUE(WaitForChoosers(1));
  Stop();
  QUORV_ViewAnswerFileChooser(QUORV_MainView(), paths, 1);
  events_.clear();
  StartPage("");
  ClickInput();
  EXPECT_TRUE(WaitForChoosers(1));
}

}  // namespace
