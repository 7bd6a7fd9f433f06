// Context menus and edit commands: a right press through the library's mouse calls reaches a
// real page, whose own listeners decide whether the host hears of it.
#include <jsc/jsc.h>

#include <optional>
#include <string>
#include <vector>

#include "event_host.h"

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

// A one-pixel GIF, the image under the point.
const char kPixel[] =
    "data:image/gif;base64,R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==";

// What the event's JSON says, read by JavaScriptCore's own parser.
struct Menu {
  bool parsed = false;
  int x = -1;
  int y = -1;
  std::optional<std::string> link;
  std::optional<std::string> image;
  std::optional<std::string> selection;
  bool editable = false;
};

// The named property: a string, or nullopt when null; `valid` turns false for anything else.
std::optional<std::string> TextProperty(JSCValue* object, const char* name, bool& valid) {
  JSCValue* value = jsc_value_object_get_property(object, name);
  std::optional<std::string> text;
  if (jsc_value_is_string(value)) {
    char* chars = jsc_value_to_string(value);
    text = chars;
    g_free(chars);
  } else if (!jsc_value_is_null(value)) {
    valid = false;
  }
  g_object_unref(value);
  return text;
}

Menu ParseMenu(const std::string& json) {
  Menu menu;
  JSCContext* context = jsc_context_new();
  JSCValue* object = jsc_value_new_from_json(context, json.c_str());
  if (object && jsc_value_is_object(object)) {
    JSCValue* x = jsc_value_object_get_property(object, "x");
    JSCValue* y = jsc_value_object_get_property(object, "y");
    JSCValue* editable = jsc_value_object_get_property(object, "editable");
    bool valid = jsc_value_is_number(x) && jsc_value_is_number(y) && jsc_value_is_boolean(editable);
    menu.x = jsc_value_to_int32(x);
    menu.y = jsc_value_to_int32(y);
    menu.editable = jsc_value_to_boolean(editable);
    menu.link = TextProperty(object, "link", valid);
    menu.image = TextProperty(object, "image", valid);
    menu.selection = TextProperty(object, "selection", valid);
    menu.parsed = valid;
    g_object_unref(x);
    g_object_unref(y);
    g_object_unref(editable);
  }
  if (object) g_object_unref(object);
  g_object_unref(context);
  return menu;
}

bool IsAscii(const std::string& text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

// Boxes of 100 x 40 pixels in rows at y 0, 60, 120, columns at x 0, 120, 240; the page logs
// "clicked" for every left click, so that a test knows when the input before it was handled.
std::string BoxesPage(const std::string& script = "") {
  const std::string box = "position:absolute;display:block;margin:0;padding:0;border:0;"
                          "width:100px;height:40px;";
  return HtmlPage(
      "<!doctype html><meta charset='utf-8'><base href='https://example.org/dir/'>"
      "<body style='margin:0'>"
      "<a id=link style='" + box + "left:0;top:0' href='next.html?q=%22a%22'>link</a>"
      "<img style='" + box + "left:120px;top:0' src='" + kPixel + "'>"
      "<a href='wrapped.html'><img style='" + box + "left:240px;top:0' src='" + kPixel + "'></a>"
      "<span id=chosen style='" + box + "left:0;top:60px'>say \"hi\" \\ \xC3\xA9 \xE6\xBC\xA2 "
      "\xF0\x9F\x98\x80</span>"
      "<input id=field style='" + box + "left:120px;top:60px' value='editable text'>"
      "<div id=rich contenteditable style='" + box + "left:240px;top:60px'>edit me</div>"
      "<div id=plain style='" + box + "left:0;top:120px'>plain</div>"
      "<input readonly style='" + box + "left:120px;top:120px' value='fixed'>"
      "<iframe style='" + box + "left:240px;top:120px;height:100px' srcdoc=\"<base "
      "href='https://example.org/frame/'><body style='margin:0'><a href='in.html' "
      "style='display:block;height:100px'>in</a>\"></iframe>"
      "<script>addEventListener('click', () => console.log('clicked'));" + script +
      "</script>");
}

class ContextMenu : public EventHost {
 protected:
  void StartPage(const std::string& script = "") {
    page_ = BoxesPage(script);
    ASSERT_EQ(Start(page_.c_str(), kWidth, kHeight), 1);
    ASSERT_TRUE(PumpUntil([&] { return !Events(QUORV_EVENT_LOAD_FINISHED).empty(); }));
  }

  // Runs `script` in the page and waits for its outcome.
  void Run(const std::string& script) {
    const std::size_t before = Events(QUORV_EVENT_SCRIPT_RESULT).size();
    QUORV_EvaluateScript((script + "; true").c_str());
    ASSERT_TRUE(PumpUntil([&] { return Events(QUORV_EVENT_SCRIPT_RESULT).size() > before; }))
        << script;
  }

  void RightClick(int x, int y) {
    QUORV_MouseButton(x, y, QUORV_BUTTON_RIGHT, 1, 0);
    QUORV_MouseButton(x, y, QUORV_BUTTON_RIGHT, 0, 0);
  }

  // A left click at a point that is no box, and its "clicked": the input before it reached the
  // page, and mouse input still works after a right press.
  ::testing::AssertionResult ClickAndWait() {
    auto clicked = [&] {
      std::size_t count = 0;
      for (const std::string& text : Texts(QUORV_EVENT_CONSOLE)) count += text == "clicked";
      return count;
    };
    const std::size_t before = clicked();
    QUORV_MouseButton(380, 280, QUORV_BUTTON_LEFT, 1, 0);
    QUORV_MouseButton(380, 280, QUORV_BUTTON_LEFT, 0, 0);
    if (PumpUntil([&] { return clicked() > before; })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "a left click after it never reached the page";
  }

  // The menu event of a right click at (x, y).
  Menu RightClickMenu(int x, int y) {
    const std::size_t before = Events(QUORV_EVENT_CONTEXT_MENU).size();
    RightClick(x, y);
    if (!PumpUntil([&] { return Events(QUORV_EVENT_CONTEXT_MENU).size() > before; })) return {};
    const std::string json = Events(QUORV_EVENT_CONTEXT_MENU).back().text;
    EXPECT_TRUE(IsAscii(json)) << json;
    Menu menu = ParseMenu(json);
    EXPECT_TRUE(menu.parsed) << json;
    return menu;
  }

  std::string page_;
};

std::optional<std::string> None() { return std::nullopt; }

TEST_F(ContextMenu, WhatLiesUnderTheRightClick) {
  StartPage();
  const std::string selected = "say \"hi\" \\ \xC3\xA9 \xE6\xBC\xA2 \xF0\x9F\x98\x80";
  const std::string kNoSelection =
      "getSelection().removeAllRanges(); document.activeElement.blur();";
  const struct {
    const char* what;
    int x, y;
    std::string setup;
    std::optional<std::string> link, image, selection;
    bool editable;
  } cases[] = {
      {"a link", 50, 20, kNoSelection, "https://example.org/dir/next.html?q=%22a%22", None(),
       None(), false},
      {"an image", 170, 20, kNoSelection, None(), std::string(kPixel), None(), false},
      {"an image in a link", 290, 20, kNoSelection, "https://example.org/dir/wrapped.html",
       std::string(kPixel), None(), false},
      {"a selection", 15, 70,
       kNoSelection + "getSelection().selectAllChildren(document.getElementById('chosen'));",
       None(), None(), selected, false},
      {"a text field with a selection", 170, 80,
       kNoSelection + "field.focus(); field.setSelectionRange(0, 8);", None(), None(),
       std::string("editable"), true},
      {"content-editable", 290, 80, kNoSelection, None(), None(), None(), true},
      {"plain text", 50, 140, kNoSelection, None(), None(), None(), false},
      {"a read-only field", 170, 140, kNoSelection, None(), None(), None(), false},
      {"a link in a frame", 300, 150, kNoSelection, "https://example.org/frame/in.html", None(),
       None(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Run(c.setup);
    const Menu menu = RightClickMenu(c.x, c.y);
    ASSERT_TRUE(menu.parsed);
    EXPECT_EQ(menu.x, c.x);
    EXPECT_EQ(menu.y, c.y);
    EXPECT_EQ(menu.link, c.link);
    EXPECT_EQ(menu.image, c.image);
    EXPECT_EQ(menu.selection, c.selection);
    EXPECT_EQ(menu.editable, c.editable);
    EXPECT_TRUE(ClickAndWait());
  }
}

// A huge selection comes cut to 64 KiB of UTF-8, on a character boundary.
TEST_F(ContextMenu, ALongSelectionIsCut) {
  StartPage();
  Run("document.getElementById('chosen').textContent = '\xC3\xA9'.repeat(100000);"
      "getSelection().selectAllChildren(document.getElementById('chosen'));");
  const Menu menu = RightClickMenu(15, 70);
  ASSERT_TRUE(menu.selection);
  std::string expected;
  for (int i = 0; i < 32 * 1024; ++i) expected += "\xC3\xA9";
  EXPECT_EQ(menu.selection->size(), expected.size());
  EXPECT_TRUE(*menu.selection == expected);
}

// Whatever way the page's own listeners prevent the event (or stop it before the engine could
// see what they decided), the host hears nothing, and its mouse input still works.
TEST_F(ContextMenu, APagePreventingItHasNoEvent) {
  const char* const handlers[] = {
      "addEventListener('contextmenu', e => e.preventDefault());",
      "plain.oncontextmenu = () => false;",
      "plain.addEventListener('contextmenu', e => { e.returnValue = false; });",
      "plain.addEventListener('contextmenu', e => { e.stopPropagation(); e.preventDefault(); });",
      "document.addEventListener('contextmenu', e => e.preventDefault(), true);",
      "addEventListener('contextmenu', e => e.stopImmediatePropagation(), true);",
      "addEventListener('contextmenu', e => e.stopPropagation(), true);",
      "plain.addEventListener('contextmenu', e => e.stopImmediatePropagation());",
  };
  for (const char* handler : handlers) {
    SCOPED_TRACE(handler);
    StartPage(handler);
    RightClick(50, 140);
    EXPECT_TRUE(ClickAndWait());
    RightClick(50, 140);
    EXPECT_TRUE(ClickAndWait());
    PumpFor(std::chrono::milliseconds(300));
    EXPECT_TRUE(Events(QUORV_EVENT_CONTEXT_MENU).empty());
    Stop();
    events_.clear();
  }
}

// A listener that only stops the event's propagation on the way leaves the menu to the host.
TEST_F(ContextMenu, StoppingWithoutPreventingLeavesItToTheHost) {
  StartPage("plain.addEventListener('contextmenu', e => e.stopPropagation());"
            "document.addEventListener('contextmenu', e => e.stopPropagation(), true);");
  const Menu menu = RightClickMenu(50, 140);
  EXPECT_TRUE(menu.parsed);
  EXPECT_EQ(menu.x, 50);
  EXPECT_TRUE(ClickAndWait());
}

// A contextmenu the page dispatches itself is not trusted: no event, also while the host's own
// right press (which the page prevented) waits to be told of.
TEST_F(ContextMenu, APageCannotFakeIt) {
  StartPage(
      "const fake = () => plain.dispatchEvent(new MouseEvent('contextmenu',"
      "    {bubbles: true, cancelable: true, composed: true, clientX: 50, clientY: 140}));"
      "plain.addEventListener('contextmenu', e => {"
      "  if (!e.isTrusted) return;"
      "  e.preventDefault();"
      "  fake();"
      "  setTimeout(fake);"
      "});");
  Run("fake(); plain.dispatchEvent(new MouseEvent('contextmenu', {cancelable: true}))");
  RightClick(50, 140);
  EXPECT_TRUE(ClickAndWait());
  PumpFor(std::chrono::milliseconds(300));
  EXPECT_TRUE(Events(QUORV_EVENT_CONTEXT_MENU).empty());
}

// The events a created view's own callback hears.
struct ViewEvents {
  std::vector<EventRecord> events;
  static void Record(int32_t type, int64_t value, const char* text, void* user) {
    static_cast<ViewEvents*>(user)->events.push_back({type, value, text});
  }
  std::vector<std::string> Texts(int32_t type) const {
    std::vector<std::string> texts;
    for (const EventRecord& event : events) {
      if (event.type == type) texts.push_back(event.text);
    }
    return texts;
  }
};

// A right-click in a view beside the main one goes to that view's callback only, with its point.
TEST_F(ContextMenu, AViewHearsItsOwnRightClicks) {
  StartPage();
  ViewEvents heard;
  const int32_t view = QUORV_CreateView(page_.c_str(), kWidth, kHeight);
  ASSERT_GT(view, 0);
  QUORV_ViewSetEventCallback(view, &ViewEvents::Record, &heard);
  ASSERT_TRUE(PumpUntil([&] { return !heard.Texts(QUORV_EVENT_LOAD_FINISHED).empty(); }));
  QUORV_ViewMouseButton(view, 50, 20, QUORV_BUTTON_RIGHT, 1, 0);
  QUORV_ViewMouseButton(view, 50, 20, QUORV_BUTTON_RIGHT, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return !heard.Texts(QUORV_EVENT_CONTEXT_MENU).empty(); }));
  const Menu menu = ParseMenu(heard.Texts(QUORV_EVENT_CONTEXT_MENU)[0]);
  EXPECT_TRUE(menu.parsed);
  EXPECT_EQ(menu.x, 50);
  EXPECT_EQ(menu.y, 20);
  EXPECT_EQ(menu.link, std::string("https://example.org/dir/next.html?q=%22a%22"));
  EXPECT_TRUE(ClickAndWait());
  EXPECT_TRUE(Events(QUORV_EVENT_CONTEXT_MENU).empty());
  QUORV_DestroyView(view);
}

// Two fields, `first` and `second`; the page logs each one's focus and every change of its value.
std::string FieldsPage() {
  return HtmlPage(
      "<!doctype html><meta charset='utf-8'><body style='margin:0'>"
      "<input id=first style='position:absolute;left:10px;top:10px;width:150px;height:30px'>"
      "<input id=second style='position:absolute;left:200px;top:10px;width:150px;height:30px'>"
      "<script>for (const field of [first, second]) {"
      "  field.addEventListener('focus', () => console.log('focus ' + field.id));"
      "  field.addEventListener('input', () => console.log(field.id + '=' + field.value));"
      "}</script>");
}

class EditCommand : public EventHost {
 protected:
  ::testing::AssertionResult WaitForLog(const std::string& line) {
    if (PumpUntil([&] {
          for (const std::string& text : Texts(QUORV_EVENT_CONSOLE)) {
            if (text == line) return true;
          }
          return false;
        })) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the page never logged \"" << line << "\"";
  }

  void Click(int x, int y) {
    QUORV_MouseButton(x, y, QUORV_BUTTON_LEFT, 1, 0);
    QUORV_MouseButton(x, y, QUORV_BUTTON_LEFT, 0, 0);
  }
};

TEST_F(EditCommand, CopyCutAndPasteBetweenFields) {
  const std::string page = FieldsPage();
  ASSERT_EQ(Start(page.c_str(), kWidth, kHeight), 1);
  ASSERT_TRUE(PumpUntil([&] { return !Events(QUORV_EVENT_LOAD_FINISHED).empty(); }));
  const int32_t view = QUORV_MainView();
  const std::string typed = "h\xC3\xA9llo w\xC3\xB6rld \xE6\xBC\xA2";
  Click(50, 25);
  ASSERT_TRUE(WaitForLog("focus first"));
  QUORV_TextInput(typed.c_str());
  ASSERT_TRUE(WaitForLog("first=" + typed));

  QUORV_ViewEditCommand(view, "select-all");
  QUORV_ViewEditCommand(view, "copy");
  Click(250, 25);
  ASSERT_TRUE(WaitForLog("focus second"));
  QUORV_ViewEditCommand(view, "paste");
  ASSERT_TRUE(WaitForLog("second=" + typed));

  // Ignored: none of these pastes again into the focused field.
  for (const char* command : {"Paste", "paste ", "PASTE", "bold", "undo", ""}) {
    QUORV_ViewEditCommand(view, command);
  }
  QUORV_ViewEditCommand(view, nullptr);
  QUORV_ViewEditCommand(view + 1000, "paste");
  QUORV_ViewEditCommand(0, "paste");

  Click(50, 25);
  ASSERT_TRUE(WaitForLog("focus first"));
  QUORV_ViewEditCommand(view, "select-all");
  QUORV_ViewEditCommand(view, "cut");
  ASSERT_TRUE(WaitForLog("first="));
  // The cut text is on the clipboard: pasted back, it is the field's whole value again.
  QUORV_ViewEditCommand(view, "paste");
  ASSERT_TRUE(PumpUntil([&] { return Texts(QUORV_EVENT_CONSOLE).back() == "first=" + typed; }));
  for (const std::string& text : Texts(QUORV_EVENT_CONSOLE)) {
    EXPECT_NE(text, "second=" + typed + typed) << "an ignored command pasted";
  }
}

void ControlKey(const char* key, const char* code) {
  QUORV_KeyEvent(key, code, 1, QUORV_MOD_CONTROL);
  QUORV_KeyEvent(key, code, 0, QUORV_MOD_CONTROL);
}

// Control+C and Control+V (or Shift+Insert) as the host's key events run WebKit's own copy and
// paste, whose paste read the clipboard's UTF-8 as Latin-1 ("é" came as "Ã©"), into text fields
// and editable content alike. A page that takes the paste itself still decides: nothing is
// inserted for it.
TEST_F(EditCommand, KeyboardPasteKeepsTheTextWhole) {
  const std::string page = HtmlPage(
      "<!doctype html><meta charset='utf-8'><body style='margin:0'>"
      "<input id=first style='position:absolute;left:10px;top:10px;width:150px;height:30px'>"
      "<textarea id=second style='position:absolute;left:200px;top:10px;width:150px;"
      "height:30px'></textarea>"
      "<input id=third style='position:absolute;left:10px;top:60px;width:150px;height:30px'>"
      "<div id=fourth contenteditable style='position:absolute;left:200px;top:60px;"
      "width:150px;height:30px'></div>"
      "<script>for (const field of [first, second, third, fourth]) {"
      "  field.addEventListener('focus', () => console.log('focus ' + field.id));"
      "  field.addEventListener('input', () =>"
      "    console.log(field.id + '=' + (field.value ?? field.textContent)));"
      "}"
      "addEventListener('copy', () => console.log('copied'));"
      "second.addEventListener('keydown', event => {"
      "  if (event.key === 'Enter') console.log('enter with ' + second.value);"
      "});"
      "third.addEventListener('paste', event => {"
      "  event.preventDefault();"
      "  console.log('third took ' + event.clipboardData.getData('text/plain').length);"
      "});</script>");
  ASSERT_EQ(Start(page.c_str(), kWidth, kHeight), 1);
  ASSERT_TRUE(PumpUntil([&] { return !Events(QUORV_EVENT_LOAD_FINISHED).empty(); }));
  const std::string typed = "h\xC3\xA9llo w\xC3\xB6rld \xE6\xBC\xA2 \xF0\x9F\x98\x80";
  Click(50, 25);
  ASSERT_TRUE(WaitForLog("focus first"));
  QUORV_TextInput(typed.c_str());
  ASSERT_TRUE(WaitForLog("first=" + typed));
  ControlKey("a", "KeyA");
  ControlKey("c", "KeyC");
  // Key events and mouse events reach the page each in their own order.
  ASSERT_TRUE(WaitForLog("copied"));

  Click(250, 25);
  ASSERT_TRUE(WaitForLog("focus second"));
  ControlKey("v", "KeyV");
  // The paste lands before the next key.
  QUORV_KeyEvent("Enter", "Enter", 1, 0);
  QUORV_KeyEvent("Enter", "Enter", 0, 0);
  EXPECT_TRUE(WaitForLog("second=" + typed));
  EXPECT_TRUE(WaitForLog("enter with " + typed));
  Click(250, 75);
  ASSERT_TRUE(WaitForLog("focus fourth"));
  QUORV_KeyEvent("Insert", "Insert", 1, QUORV_MOD_SHIFT);
  QUORV_KeyEvent("Insert", "Insert", 0, QUORV_MOD_SHIFT);
  EXPECT_TRUE(WaitForLog("fourth=" + typed));

  Click(50, 75);
  ASSERT_TRUE(WaitForLog("focus third"));
  ControlKey("v", "KeyV");
  ASSERT_TRUE(PumpUntil([&] {
    for (const std::string& text : Texts(QUORV_EVENT_CONSOLE)) {
      if (text.rfind("third took ", 0) == 0) return true;
    }
    return false;
  }));
  PumpFor(std::chrono::milliseconds(300));
  for (const std::string& text : Texts(QUORV_EVENT_CONSOLE)) {
    EXPECT_NE(text.rfind("third=", 0), 0u) << "pasted into a field whose page took the paste";
  }
}

}  // namespace
