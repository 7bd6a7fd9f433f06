// Composition input: an input method's text shown in a field, replaced, cancelled and committed,
// and the caret events a host places its candidate window by.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "event_host.h"
#include "page_report.h"

namespace {

// UTF-8 of the texts composed.
const std::string kKa = "\xE3\x81\x8B";    // か
const std::string kNa = "\xE3\x81\xAA";    // な
const std::string kKanji = "\xE6\xBC\xA2\xE5\xAD\x97";  // 漢字

// A field holding "ab" at (10, 10) to (210, 40). Its caret is not drawn: a blinking caret would
// make frames of the same field differ.
const char kField[] =
    "<input id=field value=ab style='position:absolute;left:10px;top:10px;width:200px;"
    "height:30px;caret-color:transparent'>";
constexpr int kFieldLeft = 10, kFieldTop = 10, kFieldRight = 210, kFieldBottom = 40;

// The field's composition and input events, "type:data", and its value after the last.
const char kLog[] =
    "const log = [];"
    "for (const type of ['compositionstart', 'compositionupdate', 'compositionend', 'input'])"
    "  field.addEventListener(type, e => {"
    "    log.push(type + (e.inputType ? '/' + e.inputType : '') + ':' + e.data);"
    "    report(log.join('|') + '=' + field.value);"
    "  });"
    "field.addEventListener('focus', () => report('focused'));";

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class Composition : public EventHost {
 protected:
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 300;

  void TearDown() override {
    EventHost::TearDown();
    QUORV_SetScale(1);
  }

  void StartPage() {
    page_ = ReportingPage(kField, std::string(kLog) + ";report('ready')");
    ASSERT_EQ(Start(page_.c_str(), kWidth, kHeight), 1);
    ASSERT_TRUE(WaitForReport("ready"));
  }

  void StartFocused() {
    StartPage();
    Click(150, 25);
    ASSERT_TRUE(WaitForReport("focused"));
  }

  std::string Report() const { return ReadReport(frame_, width_); }

  ::testing::AssertionResult WaitForReport(const std::string& expected) {
    if (PumpUntil([&] { return frames_ > 0 && Report() == expected; }, std::chrono::seconds(10))) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "page reported \"" << Report() << "\", not \""
                                         << expected << "\"";
  }

  void Click(int x, int y) {
    QUORV_MouseButton(x, y, QUORV_BUTTON_LEFT, 1, 0);
    QUORV_MouseButton(x, y, QUORV_BUTTON_LEFT, 0, 0);
  }

  void Compose(const std::string& text, int cursor) {
    QUORV_ViewImeSetComposition(QUORV_MainView(), text.c_str(), cursor);
  }

  // The field's pixels in the last frame.
  std::vector<std::uint8_t> FieldPixels() const {
    std::vector<std::uint8_t> pixels;
    for (int y = kFieldTop; y < kFieldBottom; ++y) {
      const std::size_t row = (std::size_t(y) * std::size_t(width_) + kFieldLeft) * 4;
      pixels.insert(pixels.end(), frame_.begin() + long(row),
                    frame_.begin() + long(row + (kFieldRight - kFieldLeft) * 4));
    }
    return pixels;
  }

  std::string page_;
};

TEST_F(Composition, ShowsUnderlinedReplacesAndCancels) {
  StartFocused();
  const std::vector<std::uint8_t> before = FieldPixels();
  Compose(kKa + kNa, 2);
  const std::string shown = "compositionstart:|compositionupdate:" + kKa + kNa +
                            "|input/insertCompositionText:" + kKa + kNa;
  ASSERT_TRUE(WaitForReport(shown + "=ab" + kKa + kNa));
  const std::vector<std::uint8_t> composing = FieldPixels();
  EXPECT_NE(composing, before);
  const std::string replaced = shown + "|compositionupdate:" + kKa + kNa +
                               "S|input/insertCompositionText:" + kKa + kNa + "S";
  Compose(kKa + kNa + "S", 3);
  ASSERT_TRUE(WaitForReport(replaced + "=ab" + kKa + kNa + "S"));
  Compose("", 0);
  ASSERT_TRUE(WaitForReport(replaced + "|input/deleteCompositionText:null|compositionend:=ab"));
  EXPECT_EQ(FieldPixels(), before) << "the field looks as it did before the composition";
  // The same text committed looks as the composition did but for its underline.
  QUORV_TextInput((kKa + kNa).c_str());
  ASSERT_TRUE(PumpUntil([&] { return EndsWith(Report(), "=ab" + kKa + kNa); })) << Report();
  const std::vector<std::uint8_t> committed = FieldPixels();
  EXPECT_NE(committed, before);
  EXPECT_NE(committed, composing) << "the composition is underlined";
}

TEST_F(Composition, TextInputCommitsTheComposition) {
  StartFocused();
  Compose(kKa, 1);
  Compose(kKa + kNa, 2);
  QUORV_TextInput(kKanji.c_str());
  EXPECT_TRUE(WaitForReport("compositionstart:|compositionupdate:" + kKa +
                            "|input/insertCompositionText:" + kKa + "|compositionupdate:" + kKa +
                            kNa + "|input/insertCompositionText:" + kKa + kNa +
                            "|input/deleteCompositionText:null|input/insertFromComposition:" +
                            kKanji + "|compositionend:" + kKanji + "=ab" + kKanji));
  // The next composition is a new one.
  Compose("x", 1);
  EXPECT_TRUE(PumpUntil([&] {
    const std::string report = Report();
    return report.find("|compositionend:" + kKanji + "|compositionstart:|compositionupdate:x|") !=
           std::string::npos;
  })) << Report();
}

// Nothing happens without a focused field or with bad input; a composition that a blur ended is
// not continued.
TEST_F(Composition, IgnoredWithoutAFocusedFieldAndForBadInput) {
  StartPage();
  Compose("early", 5);
  Click(150, 25);
  ASSERT_TRUE(WaitForReport("focused"));
  const int32_t view = QUORV_MainView();
  QUORV_ViewImeSetComposition(view, nullptr, 0);
  QUORV_ViewImeSetComposition(0, "zero", 4);
  QUORV_ViewImeSetComposition(view + 1000, "unknown", 7);
  QUORV_ViewImeSetComposition(view, "bad \xE3\x81", 4);
  QUORV_ViewImeSetComposition(view, "", 0);
  Compose("ok", 2);
  const std::string ok = "compositionstart:|compositionupdate:ok|input/insertCompositionText:ok";
  ASSERT_TRUE(WaitForReport(ok + "=abok"));
  // A click elsewhere blurs the field; the page keeps the composition's text.
  Click(300, 200);
  const std::string blurred =
      ok + "|input/deleteCompositionText:null|input/insertFromComposition:ok|compositionend:ok";
  ASSERT_TRUE(WaitForReport(blurred + "=abok"));
  Compose("late", 4);
  Click(150, 25);
  ASSERT_TRUE(WaitForReport("focused"));
  Compose("z", 1);
  EXPECT_TRUE(WaitForReport(blurred + "|compositionstart:|compositionupdate:z|"
                            "input/insertCompositionText:z=abokz"));
}

struct Rect {
  int x, y, width, height;
};

::testing::AssertionResult ParseRect(const std::string& text, Rect& rect) {
  int end = 0;
  if (std::sscanf(text.c_str(), "%d %d %d %d%n", &rect.x, &rect.y, &rect.width, &rect.height,
                  &end) != 4 ||
      std::size_t(end) != text.size()) {
    return ::testing::AssertionFailure() << "not four integers: \"" << text << "\"";
  }
  return ::testing::AssertionSuccess();
}

// The caret's rectangle as the composition grows, in view pixels at device scales 1 and 2: the
// same rectangles at both.
TEST_F(Composition, CaretEventsFollowTheCompositionInViewPixels) {
  const std::string page = ReportingPage(kField, kLog);
  std::vector<Rect> at_scale_1;
  for (const double scale : {1.0, 2.0}) {
    SCOPED_TRACE(testing::Message() << "scale " << scale);
    QUORV_SetScale(scale);
    events_.clear();
    ASSERT_EQ(Start(page.c_str(), kWidth, kHeight), 1);
    ASSERT_TRUE(WaitForEvent(QUORV_EVENT_LOAD_FINISHED));
    const int64_t ratio = QUORV_EvaluateScript("devicePixelRatio");
    ASSERT_TRUE(PumpUntil([&] {
      for (const EventRecord& result : Events(QUORV_EVENT_SCRIPT_RESULT)) {
        if (result.value == ratio) return true;
      }
      return false;
    }));
    EXPECT_EQ(Texts(QUORV_EVENT_SCRIPT_RESULT).back(), scale == 1 ? "1" : "2");
    Click(150, 25);
    ASSERT_TRUE(WaitForEvent(QUORV_EVENT_CARET)) << "the focused field's caret";
    std::vector<Rect> carets;
    for (const std::string& text : {kKa, kKa + kNa, kKa + kNa + "S"}) {
      const std::size_t told = Events(QUORV_EVENT_CARET).size();
      Compose(text, 100);
      ASSERT_TRUE(PumpUntil([&] { return Events(QUORV_EVENT_CARET).size() > told; })) << text;
    }
    // The field's caret after the click, then one for each composition.
    const std::vector<std::string> texts = Texts(QUORV_EVENT_CARET);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      Rect caret{};
      ASSERT_TRUE(ParseRect(texts[i], caret));
      EXPECT_GE(caret.x, kFieldLeft) << texts[i];
      EXPECT_LE(caret.x + caret.width, kFieldRight) << texts[i];
      EXPECT_GE(caret.y, kFieldTop) << texts[i];
      EXPECT_LE(caret.y + caret.height, kFieldBottom) << texts[i];
      EXPECT_GT(caret.height, 0) << texts[i];
      if (i > 0) {
        EXPECT_NE(texts[i], texts[i - 1]) << "no repeats";
      }
      carets.push_back(caret);
    }
    ASSERT_EQ(carets.size(), 4u);
    for (std::size_t i = 1; i < carets.size(); ++i) {
      EXPECT_GT(carets[i].x, carets[i - 1].x) << "moving right as the composition grows";
      EXPECT_EQ(carets[i].y, carets[0].y);
    }
    if (scale == 1) {
      at_scale_1 = carets;
    } else {
      for (std::size_t i = 0; i < carets.size(); ++i) {
        EXPECT_LE(std::abs(carets[i].x - at_scale_1[i].x), 1) << texts[i];
        EXPECT_LE(std::abs(carets[i].y - at_scale_1[i].y), 1) << texts[i];
        EXPECT_LE(std::abs(carets[i].height - at_scale_1[i].height), 1) << texts[i];
      }
    }
    Stop();
  }
}

// The cursor counts characters, one outside the Basic Multilingual Plane as one (the page counts
// it as two), and is clamped to the composition. WebKit selects the character after a cursor
// within the composition; at its end the caret stands there.
TEST_F(Composition, TheCursorCountsCharactersAndIsClamped) {
  const std::string face = "\xF0\x9F\x98\x80";  // U+1F600
  StartFocused();
  const auto selection = [&] {
    const int64_t id = QUORV_EvaluateScript(
        "field.value.length + ' ' + field.selectionStart + ' ' + field.selectionEnd");
    if (!PumpUntil([&] { return !Events(QUORV_EVENT_SCRIPT_RESULT).empty() &&
                                Events(QUORV_EVENT_SCRIPT_RESULT).back().value == id; })) {
      return std::string("no answer");
    }
    return Texts(QUORV_EVENT_SCRIPT_RESULT).back();
  };
  const struct {
    std::string text;
    int cursor;
    const char* seen;  // the field's length, then its selection, in UTF-16 units
  } kCases[] = {
      {face + "a", 1, "\"5 4 5\""},     // "ab", the face, then "a" selected
      {face + "bc", 2, "\"6 5 6\""},    // after "b"
      {face + "abc", -5, "\"7 2 4\""},  // at the composition's start, the face selected
      {face + "abcd", 99, "\"8 8 8\""},  // at its end
  };
  for (const auto& c : kCases) {
    Compose(c.text, c.cursor);
    std::string seen;
    EXPECT_TRUE(PumpUntil([&] { return (seen = selection()) == c.seen; }))
        << c.text << " at " << c.cursor << ": " << seen;
  }
  // A selected character has no caret, and the host is told of none.
  for (const std::string& text : Texts(QUORV_EVENT_CARET)) {
    Rect caret{};
    ASSERT_TRUE(ParseRect(text, caret));
    EXPECT_GT(caret.height, 0) << text;
  }
}

}  // namespace
