// Focus notices from a real renderer: page script moves the focus with focus() and blur(), and
// the browser side sees "ClientRenderer.FocusedNodeChanged" only when editability changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_run.h"

namespace quorvane_test {
namespace {

const char kNotice[] = "ClientRenderer.FocusedNodeChanged";

struct Step {
  const char* script;  // a statement run in the page, in order
  std::vector<std::string> notices;  // the notices it causes
};

// In order; each step starts where the one before left the focus.
const Step kSteps[] = {
    {"button.focus()", {}},                      // fresh process: not editable, already reported
    {"text.focus()", {"b:true"}},
    {"search.focus()", {}},                      // editable to editable
    {"button.focus()", {"b:false"}},
    {"area.focus()", {"b:true"}},
    {"area.blur()", {"b:false"}},                // focus cleared
    {"readonly.focus()", {}},                    // a read-only field is not editable
    {"editable.focus()", {"b:true"}},            // content-editable
    {"checkbox.focus()", {"b:false"}},           // an input that takes no text
    {"text.dispatchEvent(new FocusEvent('focusin', {bubbles: true}))", {}},  // synthetic
    {"password.focus()", {"b:true"}},
    {"document.activeElement.blur()", {"b:false"}},
    {"frames[0].document.getElementById('inner').focus()", {"b:true"}},  // a sub-frame's field
    {"link.focus()", {"b:false"}},
};

std::string FocusPage() {
  std::string script;
  for (std::size_t i = 0; i < std::size(kSteps); ++i) {
    // A query after each step marks where its notices end.
    script += kSteps[i].script + std::string(";\ncefQuery({request: 'step ") +
              std::to_string(i) + "'});\n";
  }
  return "<!doctype html><body>"
         "<button id=button>b</button><input id=text><input id=search type=search>"
         "<textarea id=area></textarea><input id=readonly readonly>"
         "<div id=editable contenteditable>e</div><input id=checkbox type=checkbox>"
         "<input id=password type=password><a id=link href='#'>l</a>"
         "<iframe srcdoc=\"<input id=inner>\"></iframe>"
         "<script>window.onload = () => {\n" +
         script + "cefQuery({request: 'done'});\n};</script></body>";
}

TEST(FocusNotice, IsSentOnlyWhenEditabilityChanges) {
  PageDirectory pages;
  EngineRun run(pages.Write("focus.html", FocusPage()));
  ASSERT_TRUE(run.WaitForQuery("done"));

  std::vector<std::vector<std::string>> seen(std::size(kSteps));
  std::size_t step = 0;
  for (const Recorded& message : run.client().messages) {
    if (message.name == kNotice) {
      ASSERT_EQ(message.arguments.size(), 1u);
      ASSERT_LT(step, seen.size());
      seen[step].push_back(message.arguments[0]);
    } else if (message.name == "cefQueryMsg" && RequestOf(message).rfind("step ", 0) == 0) {
      ++step;
    }
  }
  for (std::size_t i = 0; i < std::size(kSteps); ++i) {
    EXPECT_EQ(seen[i], kSteps[i].notices) << "step " << i << ": " << kSteps[i].script;
  }
  EXPECT_TRUE(run.client().all_from_renderer);
}

TEST(FocusNotice, WatcherIsInvisibleToPageScript) {
  PageDirectory pages;
  EngineRun run(pages.Write(
      "probe.html",
      "<input id=text><script>"
      "const before = Object.getOwnPropertyNames(window).length;"
      "text.focus();"
      "const names = Object.getOwnPropertyNames(window).filter(n => /quorvane|^report$|watch/i.test(n));"
      "cefQuery({request: 'globals ' + JSON.stringify(names) + ' '"
      "  + (Object.getOwnPropertyNames(window).length - before)});"
      "</script>"));
  ASSERT_TRUE(run.WaitForQuery("globals"));
  EXPECT_EQ(RequestOf(run.Named("cefQueryMsg").back()), "globals [] 0");
  ASSERT_EQ(run.Named(kNotice).size(), 1u);
  EXPECT_EQ(run.Named(kNotice)[0].arguments, std::vector<std::string>{"b:true"});
}

}  // namespace
}  // namespace quorvane_test
