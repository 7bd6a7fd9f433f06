/*
 * Builds the HTML page that runs script cases in a web process, and the report strings that tests
 * compare against. ScriptCasePage joins the prelude, an attempt() helper that records each case's
 * outcome, a runCases() function with one attempt per case, and the start code. runCases() then
 * sends every recorded outcome and finally "done" as queries. ExpectedReport builds the same "case
 * LABEL: OUTCOME" text as attempt(), so the two must stay in step.
 */
#include "script_cases.h"

namespace quorvane_test {
namespace {

// Quotes text as a single-quoted script literal and escapes only the quote and the backslash, so
// it's becomes 'it\'s'.
std::string JsString(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "'";
}

}  // namespace

std::string ScriptCasePage(const std::string& prelude, const ScriptCase* cases, std::size_t count,
                           const std::string& start) {
  std::string script = prelude +
                       "\nconst outcomes = [];\n"
                       "function attempt(label, run) {\n"
                       "  let outcome;\n"
                       "  try { outcome = 'returned ' + JSON.stringify(run()); }\n"
                       "  catch (e) { outcome = 'threw ' + e.message; }\n"
                       "  outcomes.push('case ' + label + ': ' + outcome);\n"
                       "}\n"
                       "function runCases() {\n";
  for (std::size_t i = 0; i < count; ++i) {
    script += "attempt(" + JsString(cases[i].label) + ", () => (" + cases[i].script + "));\n";
  }
  script += "for (const o of outcomes) cefQuery({request: o});\ncefQuery({request: 'done'});\n}\n" +
            start + "\n";
  return "<!doctype html><body><script>\n" + script + "</script></body>";
}

std::string ScriptCaseUrl(PageDirectory& pages, const std::string& page, bool in_sub_frame) {
  const std::string url = pages.Write("cases.html", page);
  if (!in_sub_frame) return url;
  return pages.Write("outer.html", "<!doctype html><iframe src=\"cases.html\"></iframe>");
}

std::string ExpectedReport(const ScriptCase& script_case) {
  return std::string("case ") + script_case.label + ": " + script_case.outcome;
}

std::string FrameName(bool in_sub_frame) { return in_sub_frame ? "SubFrame" : "MainFrame"; }

}  // namespace quorvane_test
