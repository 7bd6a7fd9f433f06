// Host-served resources through the exported calls: a page, its script, image, font, JSON and
// sound all come from the host's callback; statuses, late answers, requests that are never
// answered, and schemes the host may not take.
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "event_host.h"
#include "http_page_server.h"

namespace {

// One canned answer: body bytes, their MIME type, and the status sent with them. The status
// defaults to 200; the tests set other values to check that any other status fails a main-frame
// load or rejects a fetch.
struct Asset {
  std::string mime;
  std::string body;
  int status = 200;
};

// Reads the whole file as raw bytes. If the file cannot be opened, the iterator hits end at once
// and the result is empty, which is why the font test asserts the body is not empty.
std::string FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// A host that serves `assets` by URL; those it holds wait for the test to answer them.
struct AssetHost {
  // One call of the resource callback, kept in arrival order, whether it was answered at once or
  // held.
  struct Request {
    int64_t id;
    int32_t view;
    std::string url;
  };
  std::map<std::string, Asset> assets;
  // Matched by exact string. A held request is still recorded, so a test can find its id and
  // answer it later through Answer.
  std::vector<std::string> held;  // URLs not answered in the callback
  std::vector<Request> requests;

  // The user pointer is the AssetHost given at registration.
  static void Serve(int64_t id, int32_t view, const char* url, void* user) {
    auto* self = static_cast<AssetHost*>(user);
    // The request is recorded before the hold check, so Find sees held requests too.
    self->requests.push_back({id, view, url});
    for (const std::string& hold : self->held) {
      if (hold == url) return;
    }
    // The answer is sent from inside the callback, the common case; held URLs show that an answer
    // may also come later.
    self->Answer(id, url);
  }
  // Answers from the asset table: a URL with no asset gets 404 with no type and no body, which is
  // how missing.ogg fails. Otherwise the asset's own status, type and body are sent. The size is
  // passed explicitly so binary bodies such as fonts and Ogg files go out whole, NUL bytes
  // included.
  void Answer(int64_t id, const std::string& url) const {
    const auto found = assets.find(url);
    if (found == assets.end()) {
      QUORV_ResourceRespond(id, 404, nullptr, nullptr, 0);
      return;
    }
    const Asset& asset = found->second;
    QUORV_ResourceRespond(id, asset.status, asset.mime.c_str(), asset.body.data(),
                          int64_t(asset.body.size()));
  }
  // Returns the first request recorded for the URL, or null. The pointer points into requests and
  // goes stale once that vector grows, so the tests copy the Request when they need it across
  // later pumping.
  const Request* Find(const std::string& url) const {
    for (const Request& request : requests) {
      if (request.url == url) return &request;
    }
    return nullptr;
  }
};

// Every test starts with host_ registered for the "app" scheme. The tests that need the scheme
// unanswered or named differently unregister it themselves.
class Resources : public EventHost {
 protected:
  void SetUp() override {
    EventHost::SetUp();
    QUORV_SetResourceCallback("app", &AssetHost::Serve, &host_);
  }
  void TearDown() override {
    EventHost::TearDown();
    QUORV_SetResourceCallback("app", nullptr, nullptr);
  }
  // Waits for a title that starts with `prefix` and returns the last one.
  std::string WaitForTitle(const std::string& prefix) {
    // Each pump rescans every title event, so the result is the latest matching title rather than
    // the first one.
    std::string title;
    PumpUntil([&] {
      for (const std::string& text : Texts(QUORV_EVENT_TITLE_CHANGED)) {
        // rfind with position 0 tests only whether text starts with the prefix.
        if (text.rfind(prefix, 0) == 0) title = text;
      }
      return !title.empty();
    });
    // Empty if PumpUntil gave up, so a caller's EXPECT_EQ then fails showing an empty title.
    return title;
  }
  // True once a load-finished event names exactly this URL. Loads of other URLs in the same run
  // are ignored.
  bool WaitForLoadOf(const std::string& url) {
    return PumpUntil([&] {
      for (const EventRecord& event : Events(QUORV_EVENT_LOAD_FINISHED)) {
        if (event.text == url) return true;
      }
      return false;
    });
  }

  // Its address is the callback's user pointer, so it must live as long as the registration does.
  AssetHost host_;
};

// Every part of the page comes from the host: HTML, CSS, script, SVG image, TTF font and JSON. The
// script gathers one fact from each into the title.
TEST_F(Resources, APageServedWhollyByTheHostRendersAndWorks) {
  host_.assets["app://ui/index.html"] = {
      "text/html",
      "<!doctype html><meta charset=\"utf-8\"><link rel=stylesheet href=style.css>"
      "<body><img id=dot src=\"dot.svg\"><p id=text>Grüße</p>"
      "<script src=\"/main.js\"></script></body>"};
  host_.assets["app://ui/style.css"] = {
      "text/css",
      "@font-face { font-family: Host; src: url(app://ui/font.ttf); }"
      "body { margin: 0; background: rgb(0, 255, 0); font-family: Host; }"};
  host_.assets["app://ui/main.js"] = {
      "text/javascript",
      "addEventListener('load', async () => {"
      "  const parts = [location.protocol, isSecureContext];"
      "  const dot = document.getElementById('dot');"
      "  parts.push(dot.naturalWidth + 'x' + dot.naturalHeight);"
      "  await document.fonts.load('16px Host');"
      "  parts.push(document.fonts.check('16px Host'));"
      "  const data = await (await fetch('data.json')).json();"
      "  parts.push(data.greeting);"
      "  parts.push(document.getElementById('text').textContent);"
      "  document.title = 'done ' + parts.join(' ');"
      "});"};
  host_.assets["app://ui/dot.svg"] = {
      "image/svg+xml",
      "<svg xmlns='http://www.w3.org/2000/svg' width='7' height='5'><rect width='7' height='5' "
      "fill='red'/></svg>"};
  // A system font file, served as raw bytes through the scheme.
  host_.assets["app://ui/font.ttf"] = {"font/ttf",
                                       FileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")};
  host_.assets["app://ui/data.json"] = {"application/json", "{\"greeting\": \"hello\"}"};
  // Guards against a missing font file, which FileBytes turns into an empty body.
  ASSERT_FALSE(host_.assets["app://ui/font.ttf"].body.empty());

  // Only a positive result is required here.
  ASSERT_GT(Start("app://ui/index.html", 160, 90), 0);
  // Read in order, the title is: the protocol "app:", isSecureContext true, the SVG's 7x5 natural
  // size, the font check true, "hello" from the JSON, and "Grüße", decoded as UTF-8 because of the
  // meta charset.
  EXPECT_EQ(WaitForTitle("done"), "done app: true 7x5 true hello Grüße");
  EXPECT_TRUE(WaitForLoadOf("app://ui/index.html"));
  // (150,80) lies near the bottom-right of the 160x90 view, so green there shows the stylesheet's
  // background covering the whole view.
  EXPECT_TRUE(PumpUntil([&] { return PixelAt(150, 80) == Rgba{0, 255, 0, 255}; }));
  // Every request, subresources and the fetch included, must name the view that loaded the page.
  for (const AssetHost::Request& request : host_.requests) {
    EXPECT_EQ(request.view, QUORV_MainView()) << request.url;
  }
  EXPECT_TRUE(host_.Find("app://ui/font.ttf"));
  EXPECT_TRUE(Events(QUORV_EVENT_LOAD_FAILED).empty());
}

// A media element whose src is on the scheme plays it, its currentSrc still the scheme's address;
// so does the same sound fetched from the scheme and played from a blob URL.
TEST_F(Resources, SoundFromTheSchemePlaysDirectlyAndThroughABlob) {
  // Both sounds report into one shared state, so a single title shows the outcome of each path.
  host_.assets["app://ui/sound.html"] = {
      "text/html",
      "<audio id=direct src=\"tone.ogg\"></audio><audio id=blob></audio><script>"
      "const state = {direct: 'waiting', blob: 'waiting'};"
      "const show = (name, text) => { state[name] = text;"
      "  document.title = 'sounds: ' + state.direct + ', ' + state.blob; };"
      "const direct = document.getElementById('direct');"
      "direct.onerror = () => show('direct', 'direct error ' + direct.error.code);"
      "direct.ontimeupdate = () => {"
      "  if (direct.currentTime > 0.2) show('direct', 'direct playing ' + direct.currentSrc); };"
      "direct.play().catch(e => show('direct', 'direct error ' + e.name));"
      "const a = document.getElementById('blob');"
      "a.onerror = () => show('blob', 'blob error ' + a.error.code);"
      "a.ontimeupdate = () => { if (a.currentTime > 0.2) show('blob', 'blob playing'); };"
      "fetch('tone.ogg').then(r => r.blob()).then(b => { a.src = URL.createObjectURL(b);"
      "  return a.play(); }).catch(e => show('blob', 'blob error ' + e.name));"
      "</script>"};
  host_.assets["app://ui/tone.ogg"] = {
      "audio/ogg", FileBytes(std::string(QUORVANE_TEST_MEDIA) + "/tone-440-vorbis.ogg")};
  ASSERT_GT(Start("app://ui/sound.html", 64, 64), 0);
  // The direct element's currentSrc must stay the scheme's address, resolved from the relative
  // "tone.ogg".
  const std::string expected = "sounds: direct playing app://ui/tone.ogg, blob playing";
  std::string title;
  EXPECT_TRUE(PumpUntil([&] {
    const std::vector<std::string> titles = Texts(QUORV_EVENT_TITLE_CHANGED);
    // Only the latest title is kept, so a failure message shows where the page stopped.
    if (!titles.empty()) title = titles.back();
    return title == expected;
  })) << title;
  // The direct element and the fetch both ask for tone.ogg; Find returns the first of those
  // requests.
  const AssetHost::Request* request = host_.Find("app://ui/tone.ogg");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->view, QUORV_MainView());
}

// Served whole, a scheme's sound still seeks: set to its middle, it plays on from there.
TEST_F(Resources, SoundFromTheSchemeSeeks) {
  // from stays -1 until metadata arrives, so a timeupdate before the seek cannot set the title.
  // The title needs currentTime beyond the middle plus 0.1 s, meaning playback went on after the
  // seek.
  host_.assets["app://ui/seek.html"] = {
      "text/html",
      "<audio id=a src=\"tone.ogg\"></audio><script>"
      "const a = document.getElementById('a');"
      "let from = -1;"
      "a.onerror = () => { document.title = 'error ' + a.error.code; };"
      "a.onloadedmetadata = () => { from = a.duration / 2; a.currentTime = from; };"
      "a.onseeked = () => { a.play().catch(e => { document.title = 'error ' + e.name; }); };"
      "a.ontimeupdate = () => {"
      "  if (from > 0 && a.currentTime > from + 0.1) document.title = 'playing after seek'; };"
      "</script>"};
  host_.assets["app://ui/tone.ogg"] = {
      "audio/ogg", FileBytes(std::string(QUORVANE_TEST_MEDIA) + "/tone-440-vorbis.ogg")};
  ASSERT_GT(Start("app://ui/seek.html", 64, 64), 0);
  EXPECT_EQ(WaitForTitle("playing after seek"), "playing after seek");
}

// A video from the scheme plays and shows its bars in the frames.
TEST_F(Resources, VideoFromTheSchemeShows) {
  // The view is the same size as the video element, so the frames show the video with no page
  // around it.
  host_.assets["app://ui/video.html"] = {
      "text/html",
      "<body style='margin:0;background:rgb(0,0,0)'><video id=v autoplay muted loop "
      "style='width:128px;height:96px' src='bars.webm'></video><script>"
      "const v = document.getElementById('v');"
      "v.onerror = () => { document.title = 'error ' + v.error.code; };"
      "v.ontimeupdate = () => { if (v.currentTime > 0.2) document.title = 'playing ' +"
      "  v.videoWidth + 'x' + v.videoHeight + ' ' + v.currentSrc; };"
      "</script>"};
  host_.assets["app://ui/bars.webm"] = {
      "video/webm", FileBytes(std::string(QUORVANE_TEST_MEDIA) + "/bars-vp8.webm")};
  ASSERT_GT(Start("app://ui/video.html", 128, 96), 0);
  const std::string title = WaitForTitle("playing");
  EXPECT_NE(title.find(" app://ui/bars.webm"), std::string::npos) << title;
  // The bars' yellow and cyan, which the black page does not have.
  EXPECT_TRUE(PumpUntil([&] {
    // Scans row 20 across the full width. Yellow means high red and green with low blue; cyan
    // means high green and blue with low red. The black page has neither, so finding both shows
    // decoded video in the frames.
    bool yellow = false;
    bool cyan = false;
    for (int x = 0; x < 128; ++x) {
      const Rgba pixel = PixelAt(x, 20);
      yellow = yellow || (pixel.r > 150 && pixel.g > 150 && pixel.b < 80);
      cyan = cyan || (pixel.r < 80 && pixel.g > 150 && pixel.b > 150);
    }
    return yellow && cyan;
  }));
}

// A media request reaches the host for the view whose page plays it, though the views share a
// renderer; a media address the host fails fails the element.
TEST_F(Resources, MediaRequestsComeFromThePlayingView) {
  // The quiet main view loads first, so the page that plays sound is a second view.
  host_.assets["app://ui/quiet.html"] = {"text/html", "<p>quiet</p>"};
  host_.assets["app://ui/loud.html"] = {
      "text/html",
      "<audio id=a src=\"tone.ogg\"></audio><audio id=missing src=\"missing.ogg\"></audio>"
      "<script>"
      "let played = false, failed = '';"
      "const show = () => { document.title = (played ? 'played' : '') + ' ' + failed; };"
      "const a = document.getElementById('a');"
      "a.ontimeupdate = () => { if (a.currentTime > 0.2) { played = true; show(); } };"
      "a.play();"
      "const missing = document.getElementById('missing');"
      "missing.onerror = () => { failed = 'failed'; show(); };"
      "</script>"};
  host_.assets["app://ui/tone.ogg"] = {
      "audio/ogg", FileBytes(std::string(QUORVANE_TEST_MEDIA) + "/tone-440-vorbis.ogg")};
  ASSERT_GT(Start("app://ui/quiet.html", 64, 64), 0);
  ASSERT_TRUE(WaitForLoadOf("app://ui/quiet.html"));
  // The second view's titles come through its own callback, not the fixture's event list.
  const int32_t loud = QUORV_CreateView("app://ui/loud.html", 64, 64);
  ASSERT_GT(loud, 0);
  std::string title;
  QUORV_ViewSetEventCallback(
      loud,
      [](int32_t event, int64_t, const char* text, void* user) {
        // A lambda with no captures, so it converts to the plain function pointer the call takes.
        // The title string is reached through the user pointer.
        if (event == QUORV_EVENT_TITLE_CHANGED) *static_cast<std::string*>(user) = text;
      },
      &title);
  // show() writes (played ? 'played' : '') + ' ' + failed. "played failed" therefore needs both
  // tone.ogg playing and missing.ogg's 404 firing onerror.
  EXPECT_TRUE(PumpUntil([&] { return title == "played failed"; })) << title;
  ASSERT_TRUE(host_.Find("app://ui/tone.ogg"));
  ASSERT_TRUE(host_.Find("app://ui/missing.ogg"));
  // Both media requests must name the loud view, not the main view.
  EXPECT_EQ(host_.Find("app://ui/tone.ogg")->view, loud);
  EXPECT_EQ(host_.Find("app://ui/missing.ogg")->view, loud);
}

// A status other than 200 fails the main frame's load with its number, and rejects a fetch.
TEST_F(Resources, StatusesOtherThan200AreErrors) {
  // A status and the reason text expected after it in the load-failed message.
  struct Case {
    int status;
    const char* text;
  };
  const Case cases[] = {{404, "status 404 Not Found"}, {500, "status 500 Internal Server Error"},
                        {403, "status 403 Forbidden"}};
  // Fetches one JSON per status. Each rejected fetch adds its error name, and each resolved fetch
  // would add its status number.
  host_.assets["app://ui/fetcher.html"] = {
      "text/html",
      "<script>(async () => { const out = [];"
      "for (const s of [404, 500, 403]) {"
      "  try { const r = await fetch('status' + s + '.json'); out.push(r.status); }"
      "  catch (e) { out.push(e.name); } }"
      "document.title = 'fetched ' + out.join(' '); })();</script>"};
  // Each status gets an HTML page for the load check and a JSON body for the fetch check, both
  // sent with that status.
  for (const Case& c : cases) {
    const std::string name = "status" + std::to_string(c.status);
    host_.assets["app://ui/" + name + ".html"] = {"text/html", "never shown", c.status};
    host_.assets["app://ui/" + name + ".json"] = {"application/json", "{}", c.status};
  }
  ASSERT_GT(Start("app://ui/fetcher.html", 64, 64), 0);
  // TypeError three times: each non-200 answer rejects the fetch instead of resolving with
  // r.status.
  EXPECT_EQ(WaitForTitle("fetched"), "fetched TypeError TypeError TypeError");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    // Clearing first makes front() this case's failure, not an earlier one.
    events_.clear();
    const std::string url = "app://ui/status" + std::to_string(c.status) + ".html";
    QUORV_LoadURL(url.c_str());
    ASSERT_TRUE(WaitForEvent(QUORV_EVENT_LOAD_FAILED));
    const EventRecord failed = Events(QUORV_EVENT_LOAD_FAILED).front();
    EXPECT_EQ(failed.value, QUORV_LOAD_FAILED_OTHER);
    EXPECT_EQ(failed.text, url + ": " + c.text);
  }
}

TEST_F(Resources, AnAnswerMayComeInALaterUpdate) {
  // Held, so the callback returns without answering and the load must wait.
  host_.assets["app://ui/late.html"] = {"text/html", "<title>late</title>"};
  host_.held = {"app://ui/late.html"};
  ASSERT_GT(Start("app://ui/late.html", 64, 64), 0);
  ASSERT_TRUE(PumpUntil([&] { return host_.Find("app://ui/late.html"); }));
  PumpFor(std::chrono::milliseconds(300));
  // 300 ms with no finished load shows the engine waited for the answer.
  EXPECT_TRUE(Events(QUORV_EVENT_LOAD_FINISHED).empty());
  const AssetHost::Request request = *host_.Find("app://ui/late.html");
  // Answered from the test, outside the callback.
  host_.Answer(request.id, request.url);
  EXPECT_TRUE(WaitForLoadOf("app://ui/late.html"));
  EXPECT_EQ(WaitForTitle("late"), "late");
  // Answered once: a second answer does nothing.
  QUORV_ResourceRespond(request.id, 404, nullptr, nullptr, 0);
  // A second answer for the same id is expected to raise no failure.
  PumpFor(std::chrono::milliseconds(200));
  EXPECT_TRUE(Events(QUORV_EVENT_LOAD_FAILED).empty());
}

// A request the host never answers ends quietly when the view goes elsewhere; answering it later
// does nothing.
TEST_F(Resources, ARequestNeverAnsweredEndsQuietlyWhenTheViewNavigates) {
  // The page cannot finish its script while never.js is held.
  host_.assets["app://ui/waits.html"] = {
      "text/html", "<title>waiting</title><script src=\"never.js\"></script>"};
  host_.assets["app://ui/never.js"] = {"text/javascript", "document.title = 'ran';"};
  host_.held = {"app://ui/never.js"};
  ASSERT_GT(Start("app://ui/waits.html", 64, 64), 0);
  ASSERT_TRUE(PumpUntil([&] { return host_.Find("app://ui/never.js"); }));
  const AssetHost::Request request = *host_.Find("app://ui/never.js");
  const std::string next = HtmlPage("<title>next</title>");
  QUORV_LoadURL(next.c_str());
  ASSERT_TRUE(WaitForLoadOf(next));
  ASSERT_EQ(WaitForTitle("next"), "next");
  // Events up to this point are the navigation's. Any event after the late answer counts as a
  // failure below.
  const std::size_t seen = events_.size();
  host_.Answer(request.id, request.url);
  PumpFor(std::chrono::milliseconds(300));
  for (std::size_t i = seen; i < events_.size(); ++i) {
    ADD_FAILURE() << "event " << events_[i].type << " " << events_[i].value << " "
                  << events_[i].text;
  }
  EXPECT_TRUE(Events(QUORV_EVENT_LOAD_FAILED).empty());
  // The last title must still be the new page's, so the old script never ran.
  EXPECT_EQ(Texts(QUORV_EVENT_TITLE_CHANGED).back(), "next");
}

// A media element whose body never comes goes with its page: its player stops without waiting
// for the body, the next page's sound plays, and the late answer does nothing.
TEST_F(Resources, AMediaBodyThatNeverComesGoesWithItsPage) {
  // The autoplaying element waits on a body that is held.
  host_.assets["app://ui/waits.html"] = {"text/html",
                                         "<title>waiting</title><audio autoplay src=slow.ogg>"};
  host_.assets["app://ui/slow.ogg"] = {
      "audio/ogg", FileBytes(std::string(QUORVANE_TEST_MEDIA) + "/tone-440-vorbis.ogg")};
  host_.assets["app://ui/next.html"] = {
      "text/html",
      "<audio id=a src=\"tone.ogg\"></audio><script>"
      "const a = document.getElementById('a');"
      "a.onerror = () => { document.title = 'next error ' + a.error.code; };"
      "a.ontimeupdate = () => { if (a.currentTime > 0.2) document.title = 'next playing'; };"
      "a.play();"
      "</script>"};
  // The same bytes under another URL, which is not held, so the next page's sound is answered at
  // once.
  host_.assets["app://ui/tone.ogg"] = host_.assets["app://ui/slow.ogg"];
  host_.held = {"app://ui/slow.ogg"};
  ASSERT_GT(Start("app://ui/waits.html", 64, 64), 0);
  ASSERT_TRUE(PumpUntil([&] { return host_.Find("app://ui/slow.ogg"); }));
  const AssetHost::Request request = *host_.Find("app://ui/slow.ogg");
  QUORV_LoadURL("app://ui/next.html");
  // next.html has no title element, so its only titles are "next playing" or "next error N"; this
  // requires the former.
  ASSERT_EQ(WaitForTitle("next"), "next playing");
  // The old page's media request is answered only after the new page already plays.
  host_.Answer(request.id, request.url);
  PumpFor(std::chrono::milliseconds(300));
  EXPECT_TRUE(Events(QUORV_EVENT_LOAD_FAILED).empty());
  EXPECT_EQ(Texts(QUORV_EVENT_TITLE_CHANGED).back(), "next playing");
}

// A player dropped while it waits for its body stops at once: the page's next sound plays while
// the first body is still not answered.
TEST_F(Resources, AMediaElementLeftWaitingForItsBodyLetsGo) {
  // The script waits on go.json, which is held, so the test decides when slow loses its src and
  // the second element starts.
  host_.assets["app://ui/drop.html"] = {
      "text/html",
      "<audio id=slow autoplay src=slow.ogg></audio><audio id=a></audio><script>"
      "const slow = document.getElementById('slow');"
      "const a = document.getElementById('a');"
      "a.onerror = () => { document.title = 'next error ' + a.error.code; };"
      "a.ontimeupdate = () => { if (a.currentTime > 0.2) document.title = 'next playing'; };"
      "fetch('go.json').then(() => {"
      "  slow.removeAttribute('src'); slow.load();"
      "  a.src = 'tone.ogg'; return a.play(); });"
      "</script>"};
  host_.assets["app://ui/go.json"] = {"application/json", "{}"};
  host_.assets["app://ui/slow.ogg"] = {
      "audio/ogg", FileBytes(std::string(QUORVANE_TEST_MEDIA) + "/tone-440-vorbis.ogg")};
  host_.assets["app://ui/tone.ogg"] = host_.assets["app://ui/slow.ogg"];
  // Both are held: slow.ogg never answered until the end, go.json until the test releases it.
  host_.held = {"app://ui/slow.ogg", "app://ui/go.json"};
  ASSERT_GT(Start("app://ui/drop.html", 64, 64), 0);
  ASSERT_TRUE(PumpUntil(
      [&] { return host_.Find("app://ui/slow.ogg") && host_.Find("app://ui/go.json"); }));
  const AssetHost::Request go = *host_.Find("app://ui/go.json");
  // Releasing go.json runs the script's drop of slow and the play of tone.ogg.
  host_.Answer(go.id, go.url);
  ASSERT_EQ(WaitForTitle("next"), "next playing");
  const AssetHost::Request slow = *host_.Find("app://ui/slow.ogg");
  // slow.ogg is answered only after the other sound plays, showing that nothing waited for it.
  host_.Answer(slow.id, slow.url);
  PumpFor(std::chrono::milliseconds(300));
  EXPECT_EQ(Texts(QUORV_EVENT_TITLE_CHANGED).back(), "next playing");
}

// The scheme's callback is removed before the first load, and the page must then fail with 404.
TEST_F(Resources, ARemovedCallbackLeavesTheSchemeAnswering404) {
  host_.assets["app://ui/index.html"] = {"text/html", "<title>served</title>"};
  QUORV_SetResourceCallback("app", nullptr, nullptr);
  ASSERT_GT(Start("app://ui/index.html", 64, 64), 0);
  ASSERT_TRUE(WaitForEvent(QUORV_EVENT_LOAD_FAILED));
  EXPECT_EQ(Events(QUORV_EVENT_LOAD_FAILED).front().text,
            "app://ui/index.html: status 404 Not Found");
  // The removed callback must never be called.
  EXPECT_TRUE(host_.requests.empty());
}

TEST_F(Resources, SchemesTheEngineServesOrThatAreMalformedAreRefused) {
  // Schemes the engine serves itself, a differently cased one, and malformed names: empty, a
  // leading digit, a space, a colon, a slash and a non-ASCII letter.
  const char* const refused[] = {"http", "HTTPS", "file", "data", "about", "blob", "javascript",
                                 "ws", "wss", "", "1app", "ap p", "app:", "ap/p", "äpp"};
  for (const char* scheme : refused) {
    SCOPED_TRACE(scheme);
    // stderr is captured around each call, so each refusal's message is checked on its own.
    testing::internal::CaptureStderr();
    QUORV_SetResourceCallback(scheme, &AssetHost::Serve, &host_);
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_NE(logged.find("refused"), std::string::npos) << logged;
  }
  // None of them took over its scheme.
  const std::string page = HtmlPage("<title>engine's own</title>");
  // With every registration refused, an ordinary page loads and the host sees no request.
  ASSERT_GT(Start(page.c_str(), 64, 64), 0);
  EXPECT_TRUE(WaitForLoadOf(page));
  EXPECT_TRUE(host_.requests.empty());
}

// A scheme named while the engine runs serves the views created from then on, and each request
// names the view whose page asked; scheme names do not depend on case.
TEST_F(Resources, RequestsNameTheViewWhosePageAsked) {
  QUORV_SetResourceCallback("app", nullptr, nullptr);
  ASSERT_GT(Start(HtmlPage("main").c_str(), 64, 64), 0);
  QUORV_SetResourceCallback("App", &AssetHost::Serve, &host_);
  host_.assets["app://ui/view.html"] = {"text/html",
                                        "<body style='margin:0;background:rgb(0,0,255)'>"};
  const int32_t view = QUORV_CreateView("APP://ui/view.html", 32, 32);
  // The new view's id is expected above the main view's.
  ASSERT_GT(view, QUORV_MainView());
  struct Seen {
    Rgba center{};
  } seen;
  QUORV_ViewSetFrameCallback(
      view,
      [](const QUORV_Frame* frame, void* user) {
        // Reads the centre pixel: row height/2, then width*2 bytes, which is column width/2 at 4
        // bytes a pixel. For 32x32 that is byte 16*stride + 64, read as r, g, b, a.
        const uint8_t* p = frame->pixels + (frame->height / 2) * frame->stride + frame->width * 2;
        static_cast<Seen*>(user)->center = Rgba{p[0], p[1], p[2], p[3]};
      },
      &seen);
  EXPECT_TRUE(PumpUntil([&] { return seen.center == Rgba{0, 0, 255, 255}; }));
  ASSERT_TRUE(host_.Find("app://ui/view.html"));
  EXPECT_EQ(host_.Find("app://ui/view.html")->view, view);
}

// The host's archive is for its own pages: a page from elsewhere (a web page in an in-game
// browser) can neither embed nor read what the scheme serves, so no request reaches the host.
TEST_F(Resources, PagesOfOtherSchemesCannotReachTheHostsScheme) {
  // The assets exist, so a refusal cannot come from a 404.
  host_.assets["app://ui/dot.svg"] = {"image/svg+xml",
                                      "<svg xmlns='http://www.w3.org/2000/svg' width='7' height='5'/>"};
  host_.assets["app://ui/secret.js"] = {"text/javascript", "window.secret = 'leaked';"};
  host_.assets["app://ui/secret.json"] = {"application/json", "{\"secret\":1}"};
  HttpPageServer server;
  // An HTTP page tries three ways into the scheme: embedding an image, running a script, and
  // reading JSON with fetch.
  const std::string page = server.Page(
      "/web.html",
      "<img id=i src='app://ui/dot.svg'><script>"
      "const outcome = (what) => new Promise((done) => {"
      "  what.onload = () => done('loaded'); what.onerror = () => done('refused'); });"
      "const image = outcome(i);"
      "const script = document.createElement('script'); script.src = 'app://ui/secret.js';"
      "const scripted = outcome(script); document.head.append(script);"
      "const fetched = fetch('app://ui/secret.json').then(() => 'read', (e) => e.name);"
      "Promise.all([image, scripted, fetched]).then((all) => {"
      "  document.title = 'done ' + all.join(' ') + ' ' + (window.secret || 'kept'); });"
      "</script>");
  ASSERT_GT(Start(page.c_str(), 64, 64), 0);
  // Traced: the image's onerror gives "refused", the script's onerror "refused", the fetch rejects
  // with "TypeError", and window.secret is never set, so "kept".
  EXPECT_EQ(WaitForTitle("done"), "done refused refused TypeError kept");
  // No request may reach the host at all, not even one that then failed.
  EXPECT_TRUE(host_.requests.empty());
}

// Nor can it play the scheme's media while it shares a renderer with a page on the scheme, whose
// media reader would read for it: WebKit refuses its media elements, in its document or outside
// it, before any player starts, and their requests never reach the host.
TEST_F(Resources, PagesOfOtherSchemesCannotPlayTheHostsMedia) {
  // A page on the scheme runs first, so the web page's view may share a renderer with it.
  host_.assets["app://ui/quiet.html"] = {"text/html", "<p>quiet</p>"};
  host_.assets["app://ui/tone.ogg"] = {
      "audio/ogg", FileBytes(std::string(QUORVANE_TEST_MEDIA) + "/tone-440-vorbis.ogg")};
  HttpPageServer server;
  // One element in the document and one made with new Audio outside it. play()'s rejection is
  // swallowed, so only onerror or playback decides each outcome.
  const std::string web = server.Page(
      "/web.html",
      "<audio id=inside src='app://ui/tone.ogg'></audio><script>"
      "const outside = new Audio('app://ui/tone.ogg');"
      "const outcome = (media) => new Promise((done) => {"
      "  media.onerror = () => done('failed');"
      "  media.ontimeupdate = () => { if (media.currentTime > 0.2) done('played'); };"
      "  media.play().catch(() => {}); });"
      "Promise.all([outcome(inside), outcome(outside)]).then((all) => {"
      "  document.title = 'media ' + all.join(' '); });"
      "</script>");
  ASSERT_GT(Start("app://ui/quiet.html", 64, 64), 0);
  ASSERT_TRUE(WaitForLoadOf("app://ui/quiet.html"));
  const int32_t browser = QUORV_CreateView(web.c_str(), 64, 64);
  ASSERT_GT(browser, 0);
  std::string title;
  QUORV_ViewSetEventCallback(
      browser,
      [](int32_t event, int64_t, const char* text, void* user) {
        if (event == QUORV_EVENT_TITLE_CHANGED) *static_cast<std::string*>(user) = text;
      },
      &title);
  EXPECT_TRUE(PumpUntil([&] { return title.rfind("media", 0) == 0; })) << title;
  // Both elements must fail, not play.
  EXPECT_EQ(title, "media failed failed");
  // The refusal happens before any request reaches the host.
  EXPECT_FALSE(host_.Find("app://ui/tone.ogg"));
}

}  // namespace
