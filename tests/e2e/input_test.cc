// Interactive pages: the host's mouse, wheel, keys, text and focus as a real page sees them.
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>

#include "page_report.h"

namespace {

// Fixture for one view of kWidth by kHeight. Each case loads a page whose script writes its state
// with report(), then reads that state back from the latest recorded frame with ReadReport.
class Input : public LibraryHost {
 protected:
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 300;

  // Appending report('ready') makes the wait below return only after every listener in `script` is
  // in place. A failed ASSERT here returns from this helper with a fatal failure recorded.
  void StartPage(const std::string& body, const std::string& script) {
    page_ = ReportingPage(body, script + ";report('ready')");
    ASSERT_EQ(Start(page_.c_str(), kWidth, kHeight), 1);
    ASSERT_TRUE(WaitForReport("ready"));
  }

  // Decodes the frame as last recorded, at the width last asked for, so the result changes only
  // when a new frame arrives.
  std::string Report() const { return ReadReport(frame_, width_); }

  // Pumps until the page reports `expected`; the failure shows what it reported instead.
  ::testing::AssertionResult WaitForReport(const std::string& expected) {
    // frames_ > 0 keeps Report from reading before any frame exists. The report is checked after
    // each pump, for up to 10 seconds.
    if (PumpUntil([&] { return frames_ > 0 && Report() == expected; }, std::chrono::seconds(10))) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "page reported \"" << Report() << "\", not \""
                                         << expected << "\"";
  }

  // A press and then a release at the same point with the same modifiers; the 1 and 0 are the
  // pressed state.
  void Click(int x, int y, int32_t button = QUORV_BUTTON_LEFT, uint32_t modifiers = 0) {
    QUORV_MouseButton(x, y, button, 1, modifiers);
    QUORV_MouseButton(x, y, button, 0, modifiers);
  }

  // Sends only key down and key up. No text goes with them, so a character reaches a field only
  // through QUORV_TextInput.
  void Press(const char* key, const char* code, uint32_t modifiers = 0) {
    QUORV_KeyEvent(key, code, 1, modifiers);
    QUORV_KeyEvent(key, code, 0, modifiers);
  }

  // Holds the page URL whose c_str() is handed to Start.
  std::string page_;
};

// An input at (10, 10) to (210, 40); the page reports its value whenever it changes.
const char kField[] = "<input id=field style='position:absolute;left:10px;top:10px;width:200px;height:30px'>";
// Each edit reports inputType, data and value. Typing "quick" into the empty field reports
// "insertFromComposition:quick=quick". A deletion has null data, so Backspace after "ab" gives
// "deleteContentBackward:null=a".
const char kReportValue[] =
    "field.addEventListener('input', e => report(e.inputType + ':' + e.data + '=' + field.value));"
    "field.addEventListener('focus', () => report('focused'));";

// Text typed right after the click that focuses a field waits for the field.
TEST_F(Input, TextRightAfterTheClickReachesTheField) {
  StartPage(kField, kReportValue);
  Click(50, 25);
  // Nothing is pumped between the click and the text, so the click's focus may not have landed
  // yet. The expected report holds only if the text waits for the field.
  QUORV_TextInput("quick");
  EXPECT_TRUE(WaitForReport("insertFromComposition:quick=quick"));
}

// Text typed while no field has the focus waits for one only 500 ms from its own arrival: after
// 20 characters over 2 s, the field the page then focuses gets at most the last 500 ms of them.
TEST_F(Input, TextTypedWithNoFieldFocusedExpiresPieceByPiece) {
  // The page focuses the field only on F2. It reads the value 300 ms after the focus, so any text
  // still waiting has landed by then.
  StartPage(kField,
            "document.addEventListener('keydown', e => { if (e.key === 'F2') field.focus(); });"
            "field.addEventListener('focus',"
            "  () => setTimeout(() => report('value=' + field.value), 300));");
  const std::string typed = "abcdefghijklmnopqrst";
  // At 100 ms per character, the 20 characters take about 2 s. When F2 comes, only those sent in
  // the last 500 ms can still be waiting.
  for (char c : typed) {
    QUORV_TextInput(std::string(1, c).c_str());
    PumpFor(std::chrono::milliseconds(100));
  }
  Press("F2", "F2");
  ASSERT_TRUE(PumpUntil([&] { return Report().rfind("value=", 0) == 0; }, std::chrono::seconds(10)))
      << Report();
  // Drops the 6 characters of "value=".
  const std::string landed = Report().substr(6);
  // One character per 100 ms within a 500 ms window gives at most 5.
  EXPECT_LE(landed.size(), 5u) << landed;
  // What landed must be the tail of `typed`: with 3 landed it must be "rst".
  EXPECT_EQ(typed.substr(typed.size() - landed.size()), landed) << "only the latest, in order";
}

// Keys and text keep their order: each text goes in where the keys before it left the caret.
TEST_F(Input, KeysAndTextKeepTheirOrder) {
  StartPage(kField, kReportValue);
  Click(50, 25);
  ASSERT_TRUE(WaitForReport("focused"));
  // Trace: "abc", then Backspace leaves "ab" with the caret at the end. Two ArrowLeft put the
  // caret at the start, and "X" gives "Xab". End and then "Y" give "XabY".
  QUORV_TextInput("abc");
  Press("Backspace", "Backspace");
  Press("ArrowLeft", "ArrowLeft");
  Press("ArrowLeft", "ArrowLeft");
  QUORV_TextInput("X");
  Press("End", "End");
  QUORV_TextInput("Y");
  EXPECT_TRUE(WaitForReport("insertFromComposition:Y=XabY"));
}

TEST_F(Input, AClickFocusesAFieldAndTextIsTypedOnce) {
  StartPage(kField, kReportValue);
  Click(50, 25);
  ASSERT_TRUE(WaitForReport("focused"));
  // A host forwards the key and its text, as SDL delivers them: the text goes in once.
  QUORV_KeyEvent("a", "KeyA", 1, 0);
  // The text arrives between the key's down and up, yet the expected value holds one "a": the key
  // events add no character of their own.
  QUORV_TextInput("a");
  QUORV_KeyEvent("a", "KeyA", 0, 0);
  ASSERT_TRUE(WaitForReport("insertFromComposition:a=a"));
  QUORV_TextInput("\xC3\xA9\xE6\xBC\xA2\xE5\xAD\x97\xF0\x9F\x98\x80");
  ASSERT_TRUE(WaitForReport(
      "insertFromComposition:\xC3\xA9\xE6\xBC\xA2\xE5\xAD\x97\xF0\x9F\x98\x80=a\xC3\xA9\xE6\xBC\xA2\xE5\xAD\x97\xF0\x9F\x98\x80"));
  Press("Backspace", "Backspace");
  EXPECT_TRUE(WaitForReport("deleteContentBackward:null=a\xC3\xA9\xE6\xBC\xA2\xE5\xAD\x97"));
  Press("ArrowLeft", "ArrowLeft");
  Press("ArrowLeft", "ArrowLeft");
  QUORV_TextInput("-");
  EXPECT_TRUE(WaitForReport("insertFromComposition:-=a\xC3\xA9-\xE6\xBC\xA2\xE5\xAD\x97"));
  // Home then Delete removes the first character, the "a" typed at the start.
  Press("Home", "Home");
  Press("Delete", "Delete");
  EXPECT_TRUE(WaitForReport("deleteContentForward:null=\xC3\xA9-\xE6\xBC\xA2\xE5\xAD\x97"));
}

TEST_F(Input, EnterSubmitsAFormAndEditsATextarea) {
  // Enter in the input submits its form. The listener cancels the navigation and reports the
  // value. The textarea reports its value as JSON, so the newline that Enter inserts shows up as
  // \n.
  StartPage("<form id=form><input id=who style='position:absolute;left:10px;top:10px'></form>"
            "<textarea id=area style='position:absolute;left:10px;top:60px;height:60px'></textarea>",
            "form.addEventListener('submit', e => { e.preventDefault(); report('submitted ' + who.value); });"
            "area.addEventListener('input', () => report(JSON.stringify(area.value)));"
            "who.addEventListener('focus', () => report('focused'));");
  Click(20, 20);
  ASSERT_TRUE(WaitForReport("focused"));
  QUORV_TextInput("ok");
  Press("Enter", "Enter");
  ASSERT_TRUE(WaitForReport("submitted ok"));
  // No wait for focus after this click; the text typed next waits for the textarea, as in the
  // first case.
  Click(20, 80);
  QUORV_TextInput("one");
  Press("Enter", "Enter");
  QUORV_TextInput("two");
  EXPECT_TRUE(WaitForReport("\"one\\ntwo\""));
}

TEST_F(Input, TabAndShiftTabMoveTheFocus) {
  StartPage("<input id=a style='position:absolute;left:10px;top:10px'>"
            "<input id=b style='position:absolute;left:10px;top:50px'>"
            "<input id=c style='position:absolute;left:10px;top:90px'>",
            "document.addEventListener('focusin', e => report(e.target.id));");
  // The click focuses a. Tab moves to b, then c, and Shift+Tab goes back to b.
  Click(20, 20);
  ASSERT_TRUE(WaitForReport("a"));
  Press("Tab", "Tab");
  ASSERT_TRUE(WaitForReport("b"));
  Press("Tab", "Tab");
  ASSERT_TRUE(WaitForReport("c"));
  Press("Tab", "Tab", QUORV_MOD_SHIFT);
  EXPECT_TRUE(WaitForReport("b"));
}

// Copy, cut and paste work within the view through WPE's in-process pasteboard; a paste goes in
// as typed text (WebKit's own would garble all but ASCII). Undo does not: WPE 2.38 keeps no undo
// stack for editing.
TEST_F(Input, CopyCutAndPasteWithinTheView) {
  StartPage(kField, kReportValue);
  Click(50, 25);
  ASSERT_TRUE(WaitForReport("focused"));
  QUORV_TextInput("copied");
  // Ctrl+A selects all and Ctrl+C copies "copied". End drops the selection with the caret at the
  // end. Ctrl+V appends the copy, reported as insertText, giving "copiedcopied".
  Press("a", "KeyA", QUORV_MOD_CONTROL);
  Press("c", "KeyC", QUORV_MOD_CONTROL);
  Press("End", "End");
  Press("v", "KeyV", QUORV_MOD_CONTROL);
  EXPECT_TRUE(WaitForReport("insertText:copied=copiedcopied"));
  // Selecting all and cutting empties the field; the cut is reported with null data and an empty
  // value.
  Press("a", "KeyA", QUORV_MOD_CONTROL);
  Press("x", "KeyX", QUORV_MOD_CONTROL);
  EXPECT_TRUE(WaitForReport("deleteByCut:null="));
}

// Each key event adds "type key code flags repeat". The four flags are s, c, a, m, or '-' where a
// modifier is off. Only the last four entries are reported, so the report ends with the newest
// events.
const char kKeyLog[] =
    "const log = [];"
    "for (const type of ['keydown', 'keyup']) document.addEventListener(type, e => {"
    "  log.push([type, e.key, e.code, (e.shiftKey ? 's' : '-') + (e.ctrlKey ? 'c' : '-') +"
    "            (e.altKey ? 'a' : '-') + (e.metaKey ? 'm' : '-'), e.repeat].join(' '));"
    "  report(log.slice(-4).join('|'));"
    "});";

TEST_F(Input, KeysCarryKeyCodeModifiersAndRepeat) {
  StartPage("", kKeyLog);
  QUORV_KeyEvent("A", "KeyA", 1, QUORV_MOD_SHIFT);
  // A second down with no up in between arrives as a repeat, which is the "true" in the expected
  // second entry.
  QUORV_KeyEvent("A", "KeyA", 1, QUORV_MOD_SHIFT);
  QUORV_KeyEvent("A", "KeyA", 0, QUORV_MOD_SHIFT);
  // With a null code the page sees "Unidentified". Control, Alt and Meta together give "-cam".
  QUORV_KeyEvent("x", nullptr, 1, QUORV_MOD_CONTROL | QUORV_MOD_ALT | QUORV_MOD_META);
  EXPECT_TRUE(WaitForReport("keydown A KeyA s--- false|keydown A KeyA s--- true|"
                            "keyup A KeyA s--- false|keydown x Unidentified -cam false"));
}

// Every named key reaches the page as itself; a single character as that character; an unknown
// name, or no code, as "Unidentified". WebKit 2.38 still names the Meta keys' codes "OSLeft" and
// "OSRight".
TEST_F(Input, KeyNamesReachThePageAsTheyWereGiven) {
  // preventDefault keeps each key's default action from changing the page before the next key is
  // pressed.
  StartPage("", "document.addEventListener('keydown', e => { e.preventDefault(); report(e.key + ' ' + e.code); });");
  const struct {
    const char* key;
    const char* code;
    const char* seen;
  } kKeys[] = {
      {"Enter", "Enter", "Enter Enter"},         {"Escape", "Escape", "Escape Escape"},
      {"Backspace", "Backspace", "Backspace Backspace"},
      {"Delete", "Delete", "Delete Delete"},     {"Insert", "Insert", "Insert Insert"},
      {"Home", "Home", "Home Home"},             {"End", "End", "End End"},
      {"PageUp", "PageUp", "PageUp PageUp"},     {"PageDown", "PageDown", "PageDown PageDown"},
      {"ArrowLeft", "ArrowLeft", "ArrowLeft ArrowLeft"},
      {"ArrowRight", "ArrowRight", "ArrowRight ArrowRight"},
      {"ArrowUp", "ArrowUp", "ArrowUp ArrowUp"}, {"ArrowDown", "ArrowDown", "ArrowDown ArrowDown"},
      {"F1", "F1", "F1 F1"},                     {"F5", "F5", "F5 F5"},
      {"F12", "F12", "F12 F12"},                 {"Shift", "ShiftLeft", "Shift ShiftLeft"},
      {"Control", "ControlRight", "Control ControlRight"},
      {"Alt", "AltLeft", "Alt AltLeft"},         {"Meta", "MetaLeft", "Meta OSLeft"},
      {"CapsLock", "CapsLock", "CapsLock CapsLock"},
      {" ", "Space", "  Space"},                 {"1", "Digit1", "1 Digit1"},
      {"/", "Slash", "/ Slash"},                 {"\xC3\xA9", nullptr, "\xC3\xA9 Unidentified"},
      {"\xD0\xB6", "KeyZ", "\xD0\xB6 KeyZ"},     {"NotAKey", "NotACode", "Unidentified Unidentified"},
  };
  // Each report is awaited before the next key. This works because no two entries in a row expect
  // the same text.
  for (const auto& k : kKeys) {
    Press(k.key, k.code);
    EXPECT_TRUE(WaitForReport(k.seen)) << k.key;
  }
}

// Logs "type button detail" for each mouse event and reports the last seven entries.
const char kMouseLog[] =
    "const log = [];"
    "for (const type of ['mousedown', 'mouseup', 'click', 'dblclick', 'contextmenu', 'auxclick'])"
    "  document.addEventListener(type, e => {"
    "    log.push(type + ' ' + e.button + ' ' + e.detail);"
    "    report(log.slice(-7).join('|'));"
    "  });";

TEST_F(Input, ASecondClickCountsAndGivesADblclick) {
  StartPage("", kMouseLog);
  // The second click comes at once, 2 px right and 1 px down of the first. It counts as the second
  // click (detail 2) and adds a dblclick.
  Click(100, 100);
  Click(102, 101);
  EXPECT_TRUE(WaitForReport("mousedown 0 1|mouseup 0 1|click 0 1|mousedown 0 2|mouseup 0 2|"
                            "click 0 2|dblclick 0 2"));
}

TEST_F(Input, ClicksTooFarApartCountAfresh) {
  StartPage("", kMouseLog);
  Click(100, 100);
  // 10 px to the right of the first click.
  Click(110, 100);  // too far
  // The pause puts the third click too long after the second, at the same point.
  PumpFor(std::chrono::milliseconds(600));
  Click(110, 100);  // too late
  // Three single clicks make nine events. The slice of seven drops the first mousedown and
  // mouseup.
  EXPECT_TRUE(WaitForReport("click 0 1|mousedown 0 1|mouseup 0 1|click 0 1|mousedown 0 1|"
                            "mouseup 0 1|click 0 1"));
}

// WPE drops every mouse event after a right press unless the native menu is prevented.
TEST_F(Input, MouseInputGoesOnAfterARightClick) {
  StartPage("", kMouseLog);
  // The report keeps seven entries, so it starts at the right button's mouseup. The entries after
  // it show that middle and left presses still arrive.
  Click(100, 100, QUORV_BUTTON_RIGHT);
  Click(100, 100, QUORV_BUTTON_MIDDLE);
  Click(100, 100);
  EXPECT_TRUE(WaitForReport("mouseup 2 1|mousedown 1 1|mouseup 1 1|click 1 1|mousedown 0 1|"
                            "mouseup 0 1|click 0 1"));
}

TEST_F(Input, PointerCoordinatesAndModifiers) {
  // buttons is the set of buttons held: 0 before the press, 1 while the left button is down.
  StartPage("", "document.addEventListener('mousemove', e => report([e.clientX, e.clientY, e.shiftKey,"
                " e.ctrlKey, e.buttons].join(' ')));");
  QUORV_MouseMove(123, 45, QUORV_MOD_CONTROL);
  ASSERT_TRUE(WaitForReport("123 45 false true 0"));
  // The press carries no modifiers and the move carries Shift, so each event's modifiers are its
  // own.
  QUORV_MouseButton(123, 45, QUORV_BUTTON_LEFT, 1, 0);
  QUORV_MouseMove(130, 50, QUORV_MOD_SHIFT);
  EXPECT_TRUE(WaitForReport("130 50 true false 1"));
  // Releases the button so none is left held.
  QUORV_MouseButton(130, 50, QUORV_BUTTON_LEFT, 0, 0);
}

TEST_F(Input, WheelScrollsByTheDistanceWithThePagesSign) {
  // The 5000 px div gives room to scroll. scrollY is read 300 ms after each wheel event so the
  // scroll has finished.
  StartPage("<div style='height:5000px'></div>",
            "addEventListener('wheel', e => { const delta = e.deltaY;"
            "  setTimeout(() => report(delta + ' ' + Math.round(scrollY)), 300); });");
  // Trace: 120 scrolls to 120. Then -50 gives deltaY -50 and scrollY 120 - 50 = 70.
  QUORV_MouseWheel(100, 100, 0, 120, 0);
  ASSERT_TRUE(WaitForReport("120 120"));
  QUORV_MouseWheel(100, 100, 0, -50, 0);
  EXPECT_TRUE(WaitForReport("-50 70"));
}

TEST_F(Input, HoverFollowsThePointerAndLeaveClearsIt) {
  StartPage("<div id=box style='position:absolute;left:50px;top:50px;width:100px;height:100px'></div>",
            "for (const type of ['mouseenter', 'mouseleave']) box.addEventListener(type,"
            "  () => report(type + ' ' + box.matches(':hover')));");
  // (100, 100) lies inside the box, which spans 50 to 150 on each axis.
  QUORV_MouseMove(100, 100, 0);
  ASSERT_TRUE(WaitForReport("mouseenter true"));
  // A leave with no move must still clear :hover.
  QUORV_MouseLeave();
  EXPECT_TRUE(WaitForReport("mouseleave false"));
  QUORV_MouseMove(60, 60, 0);
  EXPECT_TRUE(WaitForReport("mouseenter true"));
}

TEST_F(Input, FocusAndBlurTheView) {
  StartPage("", "addEventListener('blur', () => report('blur ' + document.hasFocus()));"
                "addEventListener('focus', () => report('focus ' + document.hasFocus()));");
  // 0 blurs the view and 1 focuses it again; document.hasFocus() follows each change.
  QUORV_SetFocus(0);
  ASSERT_TRUE(WaitForReport("blur false"));
  QUORV_SetFocus(1);
  EXPECT_TRUE(WaitForReport("focus true"));
}

// Bad input is ignored; good input after it still works.
TEST_F(Input, BadInputIsIgnored) {
  // The field's listeners are attached, so the final value shows whether any of the bad calls
  // below put text in.
  StartPage(kField, kReportValue + std::string(kKeyLog));
  Click(50, 25);
  ASSERT_TRUE(WaitForReport("focused"));
  QUORV_KeyEvent(nullptr, "KeyA", 1, 0);
  QUORV_KeyEvent("", "KeyA", 1, 0);
  QUORV_KeyEvent("\xFF", "KeyA", 1, 0);
  QUORV_KeyEvent("a", "\xC3", 1, 0);
  QUORV_TextInput(nullptr);
  QUORV_TextInput("");
  QUORV_TextInput("bad \xE2\x82");
  // Unusual button numbers, a NaN and an infinite wheel delta, and extreme coordinates with every
  // modifier bit set.
  QUORV_MouseButton(50, 25, 0, 1, 0);
  QUORV_MouseButton(50, 25, 4, 1, 0);
  QUORV_MouseButton(50, 25, -1, 1, 0);
  QUORV_MouseWheel(50, 25, std::nan(""), 1, 0);
  QUORV_MouseWheel(50, 25, 0, std::numeric_limits<double>::infinity(), 0);
  QUORV_MouseMove(INT32_MIN, INT32_MAX, 0xFFFFFFFF);
  QUORV_TextInput("ok");
  // The value is exactly "ok", so none of the earlier key or text calls inserted anything.
  EXPECT_TRUE(WaitForReport("insertFromComposition:ok=ok"));
}

// Pointer input far outside the view, read back with script: frames at a scale other than 1 do
// not reach the paint callback that the reports are read from.
class FarPointer : public LibraryHost {
 protected:
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 300;

  // The callback is registered after the base SetUp and cleared after the base TearDown has
  // stopped every start.
  void SetUp() override {
    LibraryHost::SetUp();
    QUORV_SetEventCallback(&FarPointer::OnEvent, this);
  }
  void TearDown() override {
    LibraryHost::TearDown();
    QUORV_SetEventCallback(nullptr, nullptr);
    // Puts the scale back so the next case starts at 1.
    QUORV_SetScale(1);
  }
  // Results are kept in arrival order. Errors get the "error: " prefix, so an error never matches
  // an expected value.
  static void OnEvent(int32_t type, int64_t, const char* text, void* user) {
    auto* self = static_cast<FarPointer*>(user);
    if (type == QUORV_EVENT_SCRIPT_RESULT) self->results_.push_back(text);
    if (type == QUORV_EVENT_SCRIPT_ERROR) self->results_.push_back(std::string("error: ") + text);
  }
  // Counts the results first, so only an answer that arrives after this call is returned. Gives an
  // empty string after 10 s with none.
  std::string Evaluate(const std::string& script) {
    const std::size_t before = results_.size();
    QUORV_EvaluateScript(script.c_str());
    if (!PumpUntil([&] { return results_.size() > before; }, std::chrono::seconds(10))) return "";
    return results_.back();
  }

  std::vector<std::string> results_;
};

// The page logs every pointer event; one at (300 + n, 200) closes case n, which then holds what
// came before it since case n - 1.
const char kPointerCases[] =
    "<!doctype html><body style='margin:0'><script>"
    "const cases = {}; let log = [];"
    "for (const type of ['mousemove', 'mousedown', 'mouseup', 'wheel'])"
    "  addEventListener(type, e => {"
    "    const n = e.clientX - 300;"
    "    if (e.clientY === 200 && n >= 0 && n < 100) {"
    "      if (!(n in cases)) { cases[n] = log.join('|'); log = []; }"
    "    } else {"
    "      log.push(type + ' ' + e.clientX + ' ' + e.clientY);"
    "    }"
    "  }, {passive: true});"
    "</script>";

// A coordinate far off reaches the page, if at all, outside the view on its own side; one within
// the view reaches it as it is.
::testing::AssertionResult OnItsSide(int given, double seen, int size) {
  // Inside 0 to size - 1 the coordinate must arrive unchanged. Below 0 it must stay negative; at
  // size or beyond it must stay at or past size. For example, INT_MIN for x must not come back as
  // 0 to 399.
  const bool right = given < 0 ? seen < 0 : given >= size ? seen >= size : seen == given;
  if (right) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << given << " reached the page as " << seen;
}

TEST_F(FarPointer, FarOffCoordinatesNeverWrapIntoTheView) {
  const struct {
    int x, y;
  } kPoints[] = {
      {1 << 30, 10},       {10, 1 << 30},     {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX},
      {INT_MIN, 150},      {200, INT_MAX},    {-(1 << 30), -(1 << 30)},
      {INT_MAX, INT_MIN},  {1 << 29, 1 << 29}, {-(1 << 29), 100}, {-100000, 50},
  };
  ASSERT_EQ(Start(HtmlPage(kPointerCases).c_str(), kWidth, kHeight), 1);
  // A script sent while the page still loads ends with its load.
  ASSERT_TRUE(PumpUntil([&] { return Evaluate("typeof cases") == "\"object\""; }));
  // n numbers the cases over 2 scales, 3 kinds and 11 points, 66 in all. closing_x therefore runs
  // from 300 to 365, within the 400 px view and under the page's limit of 100 cases.
  int n = 0;
  for (double scale : {1.0, 4.0}) {
    QUORV_SetScale(scale);
    const char* ratio = scale == 1 ? "1" : "4";
    // The ratio must reach the page before any event at this scale is sent.
    ASSERT_TRUE(PumpUntil([&] { return Evaluate("devicePixelRatio") == ratio; }));
    for (const char* kind : {"move", "button", "wheel"}) {
      for (const auto& point : kPoints) {
        SCOPED_TRACE(testing::Message() << kind << " at (" << point.x << ", " << point.y
                                        << "), scale " << scale);
        const int closing_x = 300 + n;
        // kind is a const char*, so it is compared through std::string, not by pointer.
        if (kind == std::string("move")) {
          QUORV_MouseMove(point.x, point.y, 0);
          QUORV_MouseMove(closing_x, 200, 0);
        } else if (kind == std::string("button")) {
          // A press and release at the far point, then a whole click at the closing point.
          QUORV_MouseButton(point.x, point.y, QUORV_BUTTON_LEFT, 1, 0);
          QUORV_MouseButton(point.x, point.y, QUORV_BUTTON_LEFT, 0, 0);
          QUORV_MouseButton(closing_x, 200, QUORV_BUTTON_LEFT, 1, 0);
          QUORV_MouseButton(closing_x, 200, QUORV_BUTTON_LEFT, 0, 0);
        } else {
          QUORV_MouseWheel(point.x, point.y, 0, 10, 0);
          QUORV_MouseWheel(closing_x, 200, 0, 10, 0);
        }
        const std::string query = "cases[" + std::to_string(n) + "] ?? null";
        std::string seen;
        // seen is assigned inside the lambda, so it keeps the value that ended the wait.
        ASSERT_TRUE(PumpUntil([&] { return (seen = Evaluate(query)) != "null"; }));
        ++n;
        // "type x y|type x y", quoted.
        std::istringstream events(seen.substr(1, seen.size() - 2));
        for (std::string event; std::getline(events, event, '|');) {
          char type[16];
          double x = 0, y = 0;
          // 15 characters plus the terminator fit in type; each logged entry has three fields.
          ASSERT_EQ(std::sscanf(event.c_str(), "%15s %lf %lf", type, &x, &y), 3) << event;
          EXPECT_TRUE(OnItsSide(point.x, x, kWidth)) << event;
          EXPECT_TRUE(OnItsSide(point.y, y, kHeight)) << event;
        }
      }
    }
  }
}

// No Start here: EngineChildren staying empty shows that none of the calls started the engine.
TEST_F(Input, CallsWithoutABrowserDoNothing) {
  QUORV_MouseMove(1, 1, 0);
  QUORV_MouseButton(1, 1, QUORV_BUTTON_LEFT, 1, 0);
  QUORV_MouseWheel(1, 1, 0, 1, 0);
  QUORV_MouseLeave();
  QUORV_KeyEvent("a", "KeyA", 1, 0);
  QUORV_TextInput("a");
  QUORV_SetFocus(0);
  EXPECT_TRUE(EngineChildren().empty());
}

}  // namespace
