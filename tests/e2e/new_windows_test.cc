// New windows a page asks for: the main frame's own are followed in the view, a sub-frame's
// never, with or without a click, and every one is reported.
#include <string>
#include <vector>

#include "http_page_server.h"
#include "library_host.h"

namespace {

struct Event {
  int32_t type;
  int64_t value;
  std::string text;
};

class NewWindows : public LibraryHost {
 protected:
  void SetUp() override {
    LibraryHost::SetUp();
    QUORV_SetEventCallback(&NewWindows::Record, this);
    ad_ = ad_origin_.Page("/ad.html", R"(<body style='margin:0'>
      <a id=clicked target=_blank href='/ad-clicked.html'
         style='position:absolute;left:0;top:0;width:200px;height:100px'>ad</a>
      <a id=scripted target=_blank href='/ad-scripted.html'></a>
      <script>
        const actions = {
          open: () => open('/ad-open.html'),
          scripted: () => scripted.click(),
          detached: () => {
            const link = document.createElement('a');
            link.href = '/ad-detached.html';
            link.target = '_blank';
            link.click();
          },
          top: () => { top.location = '/ad-top.html'; },
        };
        addEventListener('message', event => actions[event.data]());
        parent.postMessage('ready', '*');
      </script>)");
    main_ = main_origin_.Page("/main.html", R"(<body style='margin:0'>
      <a id=link target=_blank href='/from-main-link.html'
         style='position:absolute;left:0;top:0;width:200px;height:40px'>main</a>
      <iframe id=ad sandbox='allow-scripts allow-popups' src=')" + ad_ + R"('
              style='position:absolute;left:0;top:50px;width:200px;height:100px;border:0'></iframe>
      <script>
        window.adReady = false;
        addEventListener('message', event => { if (event.data === 'ready') adReady = true; });
      </script>)");
  }
  void TearDown() override {
    LibraryHost::TearDown();
    QUORV_SetEventCallback(nullptr, nullptr);
  }

  static void Record(int32_t type, int64_t value, const char* text, void* self) {
    static_cast<NewWindows*>(self)->events_.push_back({type, value, text});
  }

  // The result of a script the host ran, or "" when it failed.
  std::string Evaluate(const char* script) {
    const int64_t id = QUORV_EvaluateScript(script);
    const Event* outcome = nullptr;
    PumpUntil([&] {
      for (const Event& event : events_) {
        const bool script_event =
            event.type == QUORV_EVENT_SCRIPT_RESULT || event.type == QUORV_EVENT_SCRIPT_ERROR;
        if (script_event && event.value == id) outcome = &event;
      }
      return outcome != nullptr;
    }, std::chrono::seconds(10));
    return outcome && outcome->type == QUORV_EVENT_SCRIPT_RESULT ? outcome->text : "";
  }
  // Loads the main page and waits until its ad frame runs, in the new document.
  void ShowMainPage() {
    Evaluate("window.left = true");
    QUORV_LoadURL(main_.c_str());
    ASSERT_TRUE(PumpUntil([&] { return Evaluate("!window.left && adReady") == "true"; }));
    events_.clear();
  }
  std::string Address() { return Evaluate("location.href"); }
  const Event* NewWindow(const std::string& address) const {
    for (const Event& event : events_) {
      if (event.type == QUORV_EVENT_NEW_WINDOW && event.text == address) return &event;
    }
    return nullptr;
  }
  // Whether the main page is still shown and still runs its ad.
  bool OnMainPage() {
    for (const Event& event : events_) {
      if (event.type == QUORV_EVENT_LOAD_STARTED || event.type == QUORV_EVENT_URL_CHANGED) {
        return false;
      }
    }
    return Address() == '"' + main_ + '"';
  }

  HttpPageServer main_origin_;
  HttpPageServer ad_origin_;
  std::string main_;
  std::string ad_;
  std::vector<Event> events_;
};

// A cross-origin ad frame that may open popups asks for new windows in every way it has: each is
// reported as not followed, and the view stays on the page; its top navigation stays refused.
TEST_F(NewWindows, AnAdFrameCannotTakeOverTheView) {
  ASSERT_EQ(Start("about:blank", 200, 200), 1);
  ShowMainPage();
  const struct {
    const char* action;
    const char* address;
  } kCases[] = {
      {"open", "/ad-open.html"},  // no click at all
      {"scripted", "/ad-scripted.html"},
      {"detached", "/ad-detached.html"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.action);
    const std::string address = ad_origin_.Page(c.address, "<p>ad</p>");
    const std::string post = "ad.contentWindow.postMessage('" + std::string(c.action) + "', '*')";
    QUORV_EvaluateScript(post.c_str());
    ASSERT_TRUE(PumpUntil([&] { return NewWindow(address) != nullptr; }, std::chrono::seconds(10)));
    EXPECT_EQ(NewWindow(address)->value, 0);
  }
  // A real click on the ad's link.
  const std::string clicked = ad_origin_.Page("/ad-clicked.html", "<p>ad</p>");
  QUORV_MouseButton(100, 100, 1, 1, 0);
  QUORV_MouseButton(100, 100, 1, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return NewWindow(clicked) != nullptr; }, std::chrono::seconds(10)));
  EXPECT_EQ(NewWindow(clicked)->value, 0);

  QUORV_EvaluateScript("ad.contentWindow.postMessage('top', '*')");
  PumpFor(std::chrono::milliseconds(500));
  EXPECT_TRUE(OnMainPage());
}

// The main frame's own new windows are followed, also when the ad asks for one right after.
TEST_F(NewWindows, TheMainFramesOwnAreFollowed) {
  ASSERT_EQ(Start("about:blank", 200, 200), 1);
  const struct {
    const char* script;  // null: a real click on the main page's link
    const char* address;
  } kCases[] = {
      {"open('/from-main-open.html')", "/from-main-open.html"},
      {"link.click()", "/from-main-link.html"},
      {nullptr, "/from-main-link.html"},
      {"open('/from-main-first.html'); ad.contentWindow.postMessage('open', '*')",
       "/from-main-first.html"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.script ? c.script : "a real click");
    ShowMainPage();
    const std::string address = main_origin_.Page(c.address, "<p>followed</p>");
    if (c.script) {
      QUORV_EvaluateScript(c.script);
    } else {
      QUORV_MouseButton(20, 20, 1, 1, 0);
      QUORV_MouseButton(20, 20, 1, 0, 0);
    }
    ASSERT_TRUE(PumpUntil([&] { return Address() == '"' + address + '"'; }));
    ASSERT_NE(NewWindow(address), nullptr);
    EXPECT_EQ(NewWindow(address)->value, 1);
  }
  // The ad's request right after the main frame's was reported, not followed.
  const std::string ad_open = ad_origin_.Page("/ad-open.html", "<p>ad</p>");
  ASSERT_TRUE(PumpUntil([&] { return NewWindow(ad_open) != nullptr; }, std::chrono::seconds(10)));
  EXPECT_EQ(NewWindow(ad_open)->value, 0);
  PumpFor(std::chrono::milliseconds(300));
  EXPECT_EQ(Address(), '"' + main_origin_.Page("/from-main-first.html", "<p>followed</p>") + '"');
}

// What the main frame cannot vouch for is refused too: a link outside the document, an address
// that would run script in the page.
TEST_F(NewWindows, WhatTheMainFrameDoesNotVouchForIsNotFollowed) {
  ASSERT_EQ(Start("about:blank", 200, 200), 1);
  const struct {
    const char* script;
    const char* address;
  } kCases[] = {
      {"const link = document.createElement('a'); link.href = '/detached.html';"
       "link.target = '_blank'; link.click()",
       "/detached.html"},
      {"document.open('/document-open.html', '_blank', '')", "/document-open.html"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.script);
    ShowMainPage();
    const std::string address = main_origin_.Page(c.address, "<p>refused</p>");
    QUORV_EvaluateScript(c.script);
    ASSERT_TRUE(PumpUntil([&] { return NewWindow(address) != nullptr; }, std::chrono::seconds(10)));
    EXPECT_EQ(NewWindow(address)->value, 0);
    PumpFor(std::chrono::milliseconds(300));
    EXPECT_TRUE(OnMainPage());
  }
  // A javascript: address would run in the page the view shows: refused even from the main frame.
  ShowMainPage();
  QUORV_EvaluateScript("open('javascript:document.title = 1')");
  const auto script_window = [&]() -> const Event* {
    for (const Event& event : events_) {
      if (event.type == QUORV_EVENT_NEW_WINDOW && event.text.rfind("javascript:", 0) == 0) {
        return &event;
      }
    }
    return nullptr;
  };
  ASSERT_TRUE(PumpUntil([&] { return script_window() != nullptr; }, std::chrono::seconds(10)));
  EXPECT_EQ(script_window()->value, 0);
  PumpFor(std::chrono::milliseconds(300));
  EXPECT_TRUE(OnMainPage());
}

}  // namespace
