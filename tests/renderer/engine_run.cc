/*
 * Runs the real engine in the test process and records what the renderer sends. EngineRun starts
 * the engine windowless, creates one browser on a URL and points the RecordingClient at that
 * browser. The client turns each process message into a Recorded entry of prefixed strings, which
 * tests wait for with PumpUntil or WaitForQuery and read back with Named, RequestOf and IntOf.
 * Reply sends a cefQueryMsg to the renderer, and PageDirectory writes pages that can be loaded as
 * file URLs.
 */
#include "engine_run.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace quorvane_test {
namespace {

// Only a guard against a test that would otherwise hang; nothing is timed.
constexpr gint64 kPatienceUs = 30 * G_USEC_PER_SEC;

// The prefix lets RequestOf and IntOf check the type from the first two characters. A double goes
// through std::to_string, so 1.5 is written "d:1.500000". Every other type, lists and dictionaries
// included, becomes "null".
std::string Describe(CefListValue& list, std::size_t i) {
  switch (list.GetType(i)) {
    case VTYPE_BOOL:
      return list.GetBool(i) ? "b:true" : "b:false";
    case VTYPE_INT:
      return "i:" + std::to_string(list.GetInt(i));
    case VTYPE_DOUBLE:
      return "d:" + std::to_string(list.GetDouble(i));
    case VTYPE_STRING:
      return "s:" + list.GetString(i).ToString();
    default:
      return "null";
  }
}

}  // namespace

bool RecordingClient::GetViewRect(CefRefPtr<CefBrowser>, CefRect& rect) {
  rect = CefRect(0, 0, 320, 240);
  return true;
}

bool RecordingClient::OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                               cef_process_id_t source_process,
                                               CefRefPtr<CefProcessMessage> message) {
  // Until expected_browser is set, any browser passes; after that, a message from another browser
  // or another process clears the flag. The message is recorded either way.
  if (source_process != PID_RENDERER || (expected_browser && browser != expected_browser)) {
    all_from_renderer = false;
  }
  Recorded recorded{message->GetName().ToString(), {}};
  CefRefPtr<CefListValue> list = message->GetArgumentList();
  for (std::size_t i = 0; i < list->GetSize(); ++i) recorded.arguments.push_back(Describe(*list, i));
  messages.push_back(std::move(recorded));
  return false;
}

EngineRun::EngineRun(const std::string& url) : client_(new RecordingClient()) {
  CefSettings settings;
  settings.windowless_rendering_enabled = 1;
  // The process ends when the engine fails to start, since no test can run without it.
  if (!CefInitialize(CefMainArgs(), settings, nullptr, nullptr)) std::abort();
  CefWindowInfo window;
  window.windowless_rendering_enabled = 1;
  browser_ = CefBrowserHost::CreateBrowserSync(window, client_.get(), url, CefBrowserSettings(),
                                               nullptr);
  // This is set only after CreateBrowserSync returns, so a message that arrives during creation is
  // not checked against the browser.
  client_->expected_browser = browser_;
}

EngineRun::~EngineRun() {
  CefShutdown();
  client_->expected_browser = nullptr;
}

bool EngineRun::PumpUntil(const std::function<bool()>& done) {
  // Each turn does one piece of engine work and then sleeps half a millisecond, so done is checked
  // again after every piece of work.
  const gint64 deadline = g_get_monotonic_time() + kPatienceUs;
  while (!done()) {
    if (g_get_monotonic_time() > deadline) return false;
    CefDoMessageLoopWork();
    g_usleep(500);
  }
  return true;
}

bool EngineRun::WaitForQuery(const std::string& prefix) {
  return PumpUntil([&] {
    for (const Recorded& message : client_->messages) {
      // rfind at position 0 is a prefix test. A query without a string request yields "", and only
      // an empty prefix matches that.
      if (message.name == "cefQueryMsg" && RequestOf(message).rfind(prefix, 0) == 0) return true;
    }
    return false;
  });
}

std::vector<Recorded> EngineRun::Named(const std::string& name) const {
  std::vector<Recorded> named;
  for (const Recorded& message : client_->messages) {
    if (message.name == name) named.push_back(message);
  }
  return named;
}

bool EngineRun::Reply(int context_id, int request_id, bool success, const std::string& text,
                      int error_code) {
  // The two ids come first, then the success flag. A success carries the response at index 3; a
  // failure carries the code at 3 and the message at 4.
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create("cefQueryMsg");
  CefRefPtr<CefListValue> list = message->GetArgumentList();
  list->SetInt(0, context_id);
  list->SetInt(1, request_id);
  list->SetBool(2, success);
  if (success) {
    list->SetString(3, text);
  } else {
    list->SetInt(3, error_code);
    list->SetString(4, text);
  }
  return browser_->SendProcessMessage(PID_RENDERER, message);
}

PageDirectory::PageDirectory() {
  // mkdtemp fills in the X characters in place, so the array must be writable, and the new name is
  // read back from it.
  char pattern[] = "/tmp/quorvane-pages-XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  path_ = pattern;
}

PageDirectory::~PageDirectory() {
  // rmdir removes only an empty directory, so the written files are removed first.
  for (const std::string& file : files_) std::remove(file.c_str());
  rmdir(path_.c_str());
}

std::string PageDirectory::Write(const std::string& name, const std::string& html) {
  const std::string file = path_ + "/" + name;
  FILE* out = std::fopen(file.c_str(), "w");
  if (!out) std::abort();
  std::fwrite(html.data(), 1, html.size(), out);
  std::fclose(out);
  files_.push_back(file);
  return "file://" + file;
}

std::string RequestOf(const Recorded& query) {
  if (query.arguments.size() < 3 || query.arguments[2].rfind("s:", 0) != 0) return {};
  return query.arguments[2].substr(2);
}

int IntOf(const Recorded& message, std::size_t index) {
  // A missing or non-integer argument fails the current test but still returns 0, so the caller
  // can go on. For example, "i:42" gives 42.
  if (index >= message.arguments.size() || message.arguments[index].rfind("i:", 0) != 0) {
    ADD_FAILURE() << "argument " << index << " of " << message.name << " is not an integer";
    return 0;
  }
  return std::stoi(message.arguments[index].substr(2));
}

}  // namespace quorvane_test
