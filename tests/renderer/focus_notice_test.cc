// Focus notices from a real renderer: page script moves the focus with focus() and blur(), across
// frames (one of another origin) and into a shadow root, and the browser side sees
// "ClientRenderer.FocusedNodeChanged" only when the editability of the page's focused element
// changes.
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
    {"inner().focus()", {"b:true"}},             // a sub-frame's field
    {"link.focus()", {"b:false"}},
    {"text.focus()", {"b:true"}},
    {"inner().focus()", {}},                     // main-frame field to sub-frame field
    {"button.focus()", {"b:false"}},             // sub-frame field to main-frame button
    {"shadowed('field').focus()", {"b:true"}},   // a field inside a shadow root
    {"shadowed('button').focus()", {"b:false"}},  // to a button in the same shadow root
    {"inner().focus()", {"b:true"}},
    {"shadowed('field').focus()", {}},           // sub-frame field to a shadow root's field
    {"button.focus()", {"b:false"}},
    {"cross.focus()", {}},                       // a cross-origin sub-frame, nothing in it
    {"inCrossOrigin()", {"b:true"}},             // its content-editable element
    {"text.focus()", {}},                        // from it to a main-frame field
    {"cross.focus()", {"b:false"}},
    {"inCrossOrigin()", {"b:true"}},
    {"link.focus()", {"b:false"}},
};

// A sub-frame of another origin (file URLs are of different origins to each other): only its own
// script can move its focus. Without user input WebKit refuses focus() there, but a selection in
// a content-editable element of the focused frame moves the focus into that element.
const char kCrossOrigin[] =
    "<div id=editable contenteditable>e</div><script>"
    "onmessage = () => { getSelection().removeAllRanges();"
    " getSelection().selectAllChildren(editable); parent.postMessage('moved', '*'); };"
    "</script>";

std::string FocusPage() {
  std::string steps;
  for (const Step& step : kSteps) steps += "  () => " + std::string(step.script) + ",\n";
  // Each step runs in a task of its own; a query after it marks where its notices end. The
  // notices of a step follow on a later turn, so the marker waits two timer turns.
  return "<!doctype html><body>"
         "<button id=button>b</button><input id=text><input id=search type=search>"
         "<textarea id=area></textarea><input id=readonly readonly>"
         "<div id=editable contenteditable>e</div><input id=checkbox type=checkbox>"
         "<input id=password type=password><a id=link href='#'>l</a>"
         "<iframe srcdoc=\"<input id=inner>\"></iframe><div id=host></div>"
         "<iframe id=cross src=cross.html></iframe>"
         "<script>\n"
         "host.attachShadow({mode: 'open'}).innerHTML ="
         " '<input id=field><button id=button>s</button>';\n"
         "const inner = () => frames[0].document.getElementById('inner');\n"
         "const shadowed = id => host.shadowRoot.getElementById(id);\n"
         "function inCrossOrigin() {\n"
         "  return new Promise(resolve => {\n"
         "    onmessage = resolve;\n"
         "    cross.contentWindow.postMessage('select', '*');\n"
         "  });\n"
         "}\n"
         "const turn = () => new Promise(resolve => setTimeout(resolve));\n"
         "const steps = [\n" +
         steps +
         "];\n"
         "window.onload = async () => {\n"
         "  cefQuery({request: 'cross-origin ' + (cross.contentDocument === null)});\n"
         "  for (let i = 0; i < steps.length; ++i) {\n"
         "    await steps[i]();\n"
         "    await turn();\n"
         "    await turn();\n"
         "    cefQuery({request: 'step ' + i});\n"
         "  }\n"
         "  cefQuery({request: 'done'});\n"
         "};\n"
         "</script></body>";
}

TEST(FocusNotice, IsSentOnlyWhenEditabilityChanges) {
  PageDirectory pages;
  pages.Write("cross.html", kCrossOrigin);
  EngineRun run(pages.Write("focus.html", FocusPage()));
  ASSERT_TRUE(run.WaitForQuery("done"));
  ASSERT_EQ(RequestOf(run.Named("cefQueryMsg")[0]), "cross-origin true");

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
      "const names = Object.getOwnPropertyNames(window)"
      "  .filter(n => /quorvane|^report$|^changed$|^state$|watch/i.test(n));"
      "setTimeout(() => setTimeout(() => cefQuery({request: 'globals ' + JSON.stringify(names)"
      "  + ' ' + (Object.getOwnPropertyNames(window).length - before)})));"
      "</script>"));
  ASSERT_TRUE(run.WaitForQuery("globals"));
  EXPECT_EQ(RequestOf(run.Named("cefQueryMsg").back()), "globals [] 0");
  ASSERT_EQ(run.Named(kNotice).size(), 1u);
  EXPECT_EQ(run.Named(kNotice)[0].arguments, std::vector<std::string>{"b:true"});
}

}  // namespace
}  // namespace quorvane_test
