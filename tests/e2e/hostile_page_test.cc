// Page script that pulls frames and documents from under the query bridge while it works: a
// frame removed or navigated while its query's arguments are read, from inside its query's
// callbacks, and while the host's answers are on their way. The page and its renderer carry on
// (in a sanitized build, with the renderer module instrumented, nothing is read after it is
// freed).
#include <string>
#include <vector>

#include "library_host.h"

namespace {

// Each runs in a frame of its own; `frameElement` is that frame in the page.
const char* const kFrameScripts[] = {
    "cefQuery({get request() { frameElement.remove(); return 'detached'; }});",
    "cefQuery({request: 'x', get onSuccess() { frameElement.remove(); return () => {}; }});",
    "cefQuery(new Proxy({request: 'proxied'}, {get(target, key) {"
    "  frameElement.remove(); return target[key]; }}));",
    "cefQuery({request: 'persistent', persistent: true, onSuccess() { frameElement.remove(); }});",
    "cefQuery({request: 'persistent', persistent: true,"
    "  onSuccess() { location.href = 'about:blank'; }});",
    "const id = cefQuery({request: 'persistent', persistent: true, onSuccess() {"
    "  cefQueryCancel(id); cefQuery({request: 'again', onSuccess() { throw new Error('x'); }}); }});",
    "cefQuery({request: 'fail', onFailure() { frameElement.remove(); throw new Error('x'); }});",
    "cefQuery({request: 'persistent', persistent: true});"
    "setTimeout(() => frameElement.remove(), 0);",
};

class HostilePage : public LibraryHost {
 protected:
  void SetUp() override {
    LibraryHost::SetUp();
    QUORV_SetEventCallback(&HostilePage::OnEvent, this);
    QUORV_SetQueryCallback(&HostilePage::OnQuery, this);
  }
  void TearDown() override {
    LibraryHost::TearDown();
    QUORV_SetEventCallback(nullptr, nullptr);
    QUORV_SetQueryCallback(nullptr, nullptr);
  }

  static void OnEvent(int32_t type, int64_t, const char*, void* user) {
    if (type == QUORV_EVENT_RENDERER_GONE) ++static_cast<HostilePage*>(user)->renderers_gone_;
  }
  // Answers at once; persistent queries are answered again when the page is done, by which
  // time their frames are gone.
  static void OnQuery(int64_t query, const char* request, int32_t persistent, void* user) {
    auto* self = static_cast<HostilePage*>(user);
    const std::string text = request;
    self->requests_.push_back(text);
    if (text == "done") {
      for (const int64_t kept : self->persistent_) QUORV_QuerySuccess(kept, "late");
    }
    if (text == "fail") {
      QUORV_QueryFailure(query, 500, "no");
    } else {
      QUORV_QuerySuccess(query, "ok");
    }
    if (persistent) self->persistent_.push_back(query);
  }

  bool Asked(const std::string& request) const {
    for (const std::string& seen : requests_) {
      if (seen == request) return true;
    }
    return false;
  }

  std::vector<std::string> requests_;
  std::vector<int64_t> persistent_;
  int renderers_gone_ = 0;
};

TEST_F(HostilePage, FramesThatGoWhileTheBridgeWorksLeaveThePageRunning) {
  std::string frames;
  for (const char* script : kFrameScripts) {
    std::string quoted;
    for (const char c : std::string(script)) {
      quoted += c == '"' ? std::string("&quot;") : std::string(1, c);
    }
    frames += "<iframe srcdoc=\"<script>" + quoted + "</script>\"></iframe>";
  }
  const std::string page = HtmlPage(
      "<body>" + frames + "<script>onload = () => setTimeout(() => cefQuery({request: 'done',"
      " onSuccess() { cefQuery({request: 'alive'}); }}), 500);</script>");
  ASSERT_EQ(Start(page.c_str(), 64, 64), 1);
  EXPECT_TRUE(PumpUntil([&] { return Asked("alive"); }));
  PumpFor(std::chrono::milliseconds(500));
  EXPECT_EQ(renderers_gone_, 0);
  for (const char* request : {"persistent", "again", "fail"}) {
    EXPECT_TRUE(Asked(request)) << request;
  }
}

}  // namespace
