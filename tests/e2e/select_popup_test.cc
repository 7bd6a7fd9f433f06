// Select popups: a <select>'s options shown over the page in the host's frames, chosen with the
// host's mouse and keys.
#include <sstream>
#include <string>

#include "page_report.h"

namespace {

// The popup's colours: the highlighted option, and the rows' background.
const Rgba kHighlight{42, 100, 200, 255};
const Rgba kRowBackground{255, 255, 255, 255};
const Rgba kRed{255, 0, 0, 255};

// A run of highlighted rows down one column of the frame; `top` is -1 when there is none.
struct Band {
  int top = -1;
  int bottom = -1;
  bool found() const { return top >= 0; }
  int height() const { return bottom - top; }
};

class SelectPopup : public LibraryHost {
 protected:
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 300;

  // A page of `body`, which holds a select with id "s", and a page background of its own. The page
  // reports "ready" with the select's box, then a log of the select's input and change events and
  // of every mousedown, by target.
  void StartPage(const std::string& body, const std::string& script = "") {
    const std::string log =
        "const log = [];"
        "function add(text) { log.push(text); report(log.join('|')); }"
        "s.addEventListener('input', () => add('input:' + s.value));"
        "s.addEventListener('change', () => add('change:' + s.value));"
        "document.addEventListener('mousedown',"
        "                          e => add('down:' + (e.target.id || e.target.localName)));";
    const std::string ready =
        "const box = s.getBoundingClientRect();"
        "report('ready ' + [box.left, box.top, box.right, box.bottom].map(Math.round).join(' '));";
    page_ = ReportingPage("<style>html, body { background: #cfc; height: 100%; }</style>" + body,
                          log + script + ";" + ready);
    ASSERT_EQ(Start(page_.c_str(), kWidth, kHeight), 1);
    ASSERT_TRUE(PumpUntil([&] { return frames_ > 0 && Report().rfind("ready ", 0) == 0; },
                          std::chrono::seconds(10)))
        << Report();
    std::istringstream box(Report().substr(6));
    box >> left_ >> top_ >> right_ >> bottom_;
    column_ = right_ - 20;
  }

  std::string Report() const { return ReadReport(frame_, width_); }

  ::testing::AssertionResult WaitForReport(const std::string& expected) {
    if (PumpUntil([&] { return Report() == expected; }, std::chrono::seconds(10))) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "page reported \"" << Report() << "\", not \""
                                         << expected << "\"";
  }

  // The first highlighted run in column `x` between rows `from` and `to`.
  Band HighlightIn(int x, int from, int to) const {
    Band band;
    for (int y = std::max(from, kReportRows); y < std::min(to, height_); ++y) {
      const bool lit = PixelAt(x, y) == kHighlight;
      if (lit && !band.found()) band.top = y;
      if (!lit && band.found()) {
        band.bottom = y;
        return band;
      }
    }
    if (band.found()) band.bottom = std::min(to, height_);
    return band;
  }
  Band HighlightBelow() const { return HighlightIn(column_, bottom_, height_); }
  Band HighlightAbove() const { return HighlightIn(column_, 0, top_); }
  bool PopupShown() const { return HighlightBelow().found() || HighlightAbove().found(); }

  // Opens the select's menu with a click and waits for its highlighted option below it.
  ::testing::AssertionResult OpenBelow() {
    Click((left_ + right_) / 2, (top_ + bottom_) / 2);
    if (PumpUntil([&] { return HighlightBelow().found(); }, std::chrono::seconds(10))) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no popup below the select";
  }

  ::testing::AssertionResult WaitForNoPopup() {
    if (PumpUntil([&] { return !PopupShown(); }, std::chrono::seconds(10))) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the popup is still shown";
  }

  void Click(int x, int y) {
    QUORV_MouseButton(x, y, QUORV_BUTTON_LEFT, 1, 0);
    QUORV_MouseButton(x, y, QUORV_BUTTON_LEFT, 0, 0);
  }

  void Press(const char* key) {
    QUORV_KeyEvent(key, key, 1, 0);
    QUORV_KeyEvent(key, key, 0, 0);
  }

  std::string page_;
  int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
  int column_ = 0;  // a column through the select and its popup, right of short labels and
                   // left of a scrollbar
};

const char kLetters[] =
    "<select id=s style='position:absolute;left:20px;top:40px;width:200px'>"
    "<option value=a>Alpha</option><option value=b disabled>Beta</option>"
    "<option value=c>Gamma</option><option value=d selected>Delta</option>"
    "<option value=e>Epsilon</option></select>"
    "<div id=pad style='position:absolute;left:0;top:220px;width:400px;height:80px'></div>";

TEST_F(SelectPopup, ShowsBelowTheSelectWithTheSelectedOptionHighlighted) {
  StartPage(kLetters);
  ASSERT_TRUE(OpenBelow());
  const Band band = HighlightBelow();
  const int row = band.height();
  ASSERT_GT(row, 10);
  // Delta is the fourth row, under a one-pixel border.
  EXPECT_EQ(band.top, bottom_ + 1 + 3 * row);
  for (int above = 0; above < 3; ++above) {
    EXPECT_EQ(PixelAt(column_, band.top - row / 2 - above * row), kRowBackground) << above;
  }
  EXPECT_EQ(PixelAt(column_, band.bottom + row / 2), kRowBackground);
  // As wide as the select at least; rows are read at their top, above any text.
  EXPECT_EQ(PixelAt(left_ + 1, band.top + 1), kHighlight);
  EXPECT_EQ(Report(), "down:s");
}

TEST_F(SelectPopup, ShowsAboveASelectWithNoRoomBelow) {
  StartPage("<select id=s style='position:absolute;left:20px;top:250px;width:200px'>"
            "<option>one</option><option>two</option><option selected>three</option>"
            "<option>four</option></select>");
  Click((left_ + right_) / 2, (top_ + bottom_) / 2);
  ASSERT_TRUE(PumpUntil([&] { return HighlightAbove().found(); }, std::chrono::seconds(10)));
  const Band band = HighlightAbove();
  // "three" is the third of four rows, and the popup ends where the select begins.
  EXPECT_EQ(band.bottom + band.height() + 1, top_);
  EXPECT_FALSE(HighlightBelow().found());
}

TEST_F(SelectPopup, AClickChoosesAnOption) {
  StartPage(kLetters);
  ASSERT_TRUE(OpenBelow());
  const Band band = HighlightBelow();
  // Epsilon, the row under Delta.
  Click(column_, band.bottom + band.height() / 2);
  EXPECT_TRUE(WaitForReport("down:s|input:e|change:e"));
  EXPECT_TRUE(WaitForNoPopup());
}

TEST_F(SelectPopup, TheHighlightFollowsThePointerOverOptionsThatCanBeChosen) {
  StartPage(kLetters);
  ASSERT_TRUE(OpenBelow());
  const Band delta = HighlightBelow();
  const int row = delta.height();
  QUORV_MouseMove(column_, delta.top - 3 * row + row / 2, 0);  // Alpha
  ASSERT_TRUE(PumpUntil([&] { return HighlightBelow().top == delta.top - 3 * row; }));
  QUORV_MouseMove(column_, delta.top - 2 * row + row / 2, 0);  // Beta, disabled
  QUORV_MouseMove(column_, delta.top + row + row / 2, 0);      // Epsilon
  ASSERT_TRUE(PumpUntil([&] { return HighlightBelow().top == delta.top + row; }));
  Press("Enter");
  EXPECT_TRUE(WaitForReport("down:s|input:e|change:e"));
}

// ArrowDown and ArrowUp skip what cannot be chosen; Home and End go to the ends.
TEST_F(SelectPopup, KeysMoveTheHighlightAndEnterChooses) {
  StartPage(kLetters);
  ASSERT_TRUE(OpenBelow());
  const Band delta = HighlightBelow();
  const int row = delta.height();
  Press("Home");
  ASSERT_TRUE(PumpUntil([&] { return HighlightBelow().top == delta.top - 3 * row; }));
  Press("ArrowDown");  // over Beta to Gamma
  ASSERT_TRUE(PumpUntil([&] { return HighlightBelow().top == delta.top - row; }));
  Press("End");
  Press("ArrowUp");
  ASSERT_TRUE(PumpUntil([&] { return HighlightBelow().top == delta.top; }));
  Press("ArrowUp");
  Press("ArrowDown");
  Press("ArrowDown");
  Press("Enter");
  EXPECT_TRUE(WaitForReport("down:s|input:e|change:e"));
  EXPECT_TRUE(WaitForNoPopup());
}

TEST_F(SelectPopup, EscapeClosesWithoutChoosing) {
  StartPage(kLetters);
  ASSERT_TRUE(OpenBelow());
  Press("ArrowDown");
  Press("Escape");
  ASSERT_TRUE(WaitForNoPopup());
  Click(100, 250);
  EXPECT_TRUE(WaitForReport("down:s|down:pad"));
  // The select opens again.
  EXPECT_TRUE(OpenBelow());
}

// The press that closes the popup reaches nothing: only the second press on the page shows.
TEST_F(SelectPopup, APressOutsideClosesWithoutChoosingAndNeverReachesThePage) {
  StartPage(kLetters);
  ASSERT_TRUE(OpenBelow());
  Press("ArrowDown");
  Click(100, 250);
  ASSERT_TRUE(WaitForNoPopup());
  Click(100, 250);
  EXPECT_TRUE(WaitForReport("down:s|down:pad"));
}

// Clicks on a group's label and on a disabled option leave the popup open; the option clicked
// next is chosen.
TEST_F(SelectPopup, GroupLabelsAndDisabledOptionsCannotBeChosen) {
  StartPage("<select id=s style='position:absolute;left:20px;top:40px;width:200px'>"
            "<option value=a selected>Alpha</option>"
            "<optgroup label=Later><option value=b disabled>Beta</option>"
            "<option value=c>Gamma</option></optgroup></select>");
  ASSERT_TRUE(OpenBelow());
  const Band alpha = HighlightBelow();
  const int row = alpha.height();
  Click(column_, alpha.top + row + row / 2);      // the group's label
  Click(column_, alpha.top + 2 * row + row / 2);  // Beta
  Press("Enter");                                 // Alpha, still highlighted: no change
  ASSERT_TRUE(WaitForNoPopup());
  ASSERT_TRUE(OpenBelow());
  Click(column_, alpha.top + 3 * row + row / 2);  // Gamma
  EXPECT_TRUE(WaitForReport("down:s|down:s|input:c|change:c"));
}

// Labels are the page's text: markup in them is shown as text, never run, and quotes and
// backslashes cannot break out of the data that carries them.
TEST_F(SelectPopup, HostileLabelsAreShownAsText) {
  const std::string paint_red =
      "document.querySelectorAll('*').forEach(e =&gt; e.style.background = 'red')";
  StartPage("<select id=s style='position:absolute;left:20px;top:40px;width:120px'>"
            "<option value=first selected>first</option>"
            "<option value=img>&lt;img src=x onerror=\"" + paint_red + "\"&gt;</option>"
            "<option value=quote>\"}]})+(" + paint_red +
            ")+({\"a\":[{\" ' \\ \\\" &lt;/script&gt;</option>"
            "</select>");
  ASSERT_TRUE(OpenBelow());
  const Band first = HighlightBelow();
  const int row = first.height();
  // The popup takes the literal labels' width, far more than the select's; an image would not.
  // Rows are read at their top, above any text.
  EXPECT_EQ(PixelAt(right_ + 40, first.top + 1), kHighlight);
  Press("ArrowDown");
  ASSERT_TRUE(PumpUntil([&] { return PixelAt(column_, first.top + row + 1) == kHighlight; }));
  Press("ArrowDown");
  ASSERT_TRUE(PumpUntil([&] { return PixelAt(column_, first.top + 2 * row + 1) == kHighlight; }));
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) ASSERT_NE(PixelAt(x, y), kRed) << x << "," << y;
  }
  Press("Enter");
  EXPECT_TRUE(WaitForReport("down:s|input:quote|change:quote"));
}

TEST_F(SelectPopup, ALongListScrollsWithinTheView) {
  std::string options;
  for (int i = 0; i < 60; ++i) {
    options += "<option value=" + std::to_string(i) + (i == 5 ? " selected" : "") + ">option " +
               std::to_string(i) + "</option>";
  }
  StartPage("<select id=s style='position:absolute;left:20px;top:40px;width:200px'>" + options +
            "</select>");
  ASSERT_TRUE(OpenBelow());
  const Band five = HighlightBelow();
  const int row = five.height();
  // The wheel over the popup scrolls it, by the distance asked for.
  QUORV_MouseWheel(column_, five.top, 0, 2 * row, 0);
  ASSERT_TRUE(PumpUntil([&] { return HighlightBelow().top == five.top - 2 * row; }));
  // The last option is reached within the view.
  Press("End");
  ASSERT_TRUE(PumpUntil([&] {
    const Band band = HighlightBelow();
    return band.found() && band.height() == row && band.bottom > kHeight - 2 * row;
  }));
  Press("Enter");
  EXPECT_TRUE(WaitForReport("down:s|input:59|change:59"));
}

// WebKit opens a focused select's menu on Space.
TEST_F(SelectPopup, SpaceOpensAFocusedSelect) {
  StartPage(kLetters, "s.focus()");
  Press(" ");
  ASSERT_TRUE(PumpUntil([&] { return HighlightBelow().found(); }, std::chrono::seconds(10)));
  Press("ArrowUp");
  Press("Enter");
  EXPECT_TRUE(WaitForReport("input:c|change:c"));
}

// A key pressed on the page is released there, menu open or not; here its release takes the focus
// from the select, and WebKit closes the menu.
TEST_F(SelectPopup, TheMenuClosesWhenThePageTakesTheFocusFromItsSelect) {
  StartPage(kLetters, "document.addEventListener('keyup', e => {"
                      "  if (e.key === 'x') { s.blur(); add('blurred'); }"
                      "});");
  QUORV_KeyEvent("x", "KeyX", 1, 0);
  ASSERT_TRUE(OpenBelow());
  QUORV_KeyEvent("x", "KeyX", 0, 0);
  EXPECT_TRUE(WaitForReport("down:s|blurred"));
  EXPECT_TRUE(WaitForNoPopup());
  Click(100, 250);
  EXPECT_TRUE(WaitForReport("down:s|blurred|down:pad"));
}

TEST_F(SelectPopup, BlurResizeAndNavigationCloseIt) {
  StartPage(kLetters);
  ASSERT_TRUE(OpenBelow());
  QUORV_SetFocus(0);
  ASSERT_TRUE(WaitForNoPopup());
  QUORV_SetFocus(1);
  ASSERT_TRUE(OpenBelow());
  Resize(kWidth, kHeight - 20);
  ASSERT_TRUE(NextFrame());
  ASSERT_TRUE(WaitForNoPopup());
  Resize(kWidth, kHeight);
  ASSERT_TRUE(NextFrame());
  ASSERT_TRUE(OpenBelow());
  QUORV_LoadURL(ReportingPage("", "document.addEventListener('mousedown', () => report('pressed'));"
                                   "report('elsewhere')").c_str());
  ASSERT_TRUE(WaitForReport("elsewhere"));
  EXPECT_FALSE(PopupShown());
  // Input goes to the new page again.
  Click(column_, bottom_ + 20);
  EXPECT_TRUE(WaitForReport("pressed"));
}

// The popup runs in the page's renderer; when that dies, the popup goes, and the reloaded page's
// selects open again.
TEST_F(SelectPopup, ARendererCrashClosesItAndTheReloadedPageOpensAgain) {
  StartPage(kLetters);
  ASSERT_TRUE(OpenBelow());
  ASSERT_TRUE(KillWebProcess());
  ASSERT_TRUE(PumpUntil([&] { return !PopupShown() && Report().rfind("ready ", 0) == 0; }));
  EXPECT_TRUE(OpenBelow());
}

}  // namespace
