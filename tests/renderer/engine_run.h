// One run of the real engine in the test process: a browser on a page, a client that records
// every process message the renderer sends, and a pump that waits for what a test expects.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cef_app.h"
#include "cef_browser.h"
#include "cef_client.h"

namespace quorvane_test {

// A received process message; each argument written as "b:true", "i:3", "d:1.5", "s:text" or
// "null".
struct Recorded {
  std::string name;
  std::vector<std::string> arguments;
};

class RecordingClient : public CefClient, public CefRenderHandler {
 public:
  CefRefPtr<CefRenderHandler> GetRenderHandler() override { return this; }
  bool GetViewRect(CefRefPtr<CefBrowser>, CefRect& rect) override;
  void OnPaint(CefRefPtr<CefBrowser>, cef_paint_element_type_t, const RectList&, const void*, int,
               int) override {}
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, cef_process_id_t source_process,
                                CefRefPtr<CefProcessMessage> message) override;

  std::vector<Recorded> messages;
  // Every message came with the test's browser and from the renderer.
  bool all_from_renderer = true;
  CefRefPtr<CefBrowser> expected_browser;

 private:
  CEF_IMPLEMENT_REFCOUNTING(RecordingClient);
};

class EngineRun {
 public:
  // Starts the engine and a browser on `url`.
  explicit EngineRun(const std::string& url);
  ~EngineRun();
  EngineRun(const EngineRun&) = delete;
  EngineRun& operator=(const EngineRun&) = delete;

  // Pumps the engine until `done` holds; false when it still does not after a generous while.
  bool PumpUntil(const std::function<bool()>& done);
  // Pumps until a message named `name` whose first string argument starts with `prefix` arrives.
  bool WaitForQuery(const std::string& prefix);

  // The messages named `name`, in arrival order.
  std::vector<Recorded> Named(const std::string& name) const;

  // Answers query `request_id` of context `context_id` as the browser side would: success with
  // `text` as the response, or failure with `error_code` and `text` as the message.
  bool Reply(int context_id, int request_id, bool success, const std::string& text,
             int error_code = 0);

  CefRefPtr<CefBrowser> browser() const { return browser_; }
  RecordingClient& client() const { return *client_; }

 private:
  CefRefPtr<RecordingClient> client_;
  CefRefPtr<CefBrowser> browser_;
};

// Pages written to a fresh directory, removed with it.
class PageDirectory {
 public:
  PageDirectory();
  ~PageDirectory();
  PageDirectory(const PageDirectory&) = delete;
  PageDirectory& operator=(const PageDirectory&) = delete;

  // Writes `html` as `name` and returns its file URL.
  std::string Write(const std::string& name, const std::string& html);

 private:
  std::string path_;
  std::vector<std::string> files_;
};

// The request text (argument 2) of a "cefQueryMsg".
std::string RequestOf(const Recorded& query);

// Argument `index` of a message, recorded as "i:N", as a number.
int IntOf(const Recorded& message, std::size_t index);

}  // namespace quorvane_test
