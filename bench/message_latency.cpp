// Round trips through a real web process: the browser side sends a reply to a pending query, page
// script answers it with a new cefQuery or by moving the focus, and the answer comes back through
// OnProcessMessageReceived. Prints the median and spread of each kind in microseconds.
#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cef_app.h"
#include "cef_browser.h"
#include "message_client.h"

namespace {

constexpr int kRounds = 300;
// Bound on each PumpUntil wait, in microseconds to match g_get_monotonic_time.
constexpr gint64 kPatienceUs = 10 * G_USEC_PER_SEC;

// The persistent 'ready' query's onSuccess runs on every reply: kind 'query' makes the page send a
// new cefQuery, any other kind toggles the field's focus.
const char kPage[] =
    "data:text/html,<input id=field><script>"
    "const field = document.getElementById('field');"
    "cefQuery({request: 'ready', persistent: true, onSuccess(kind) {"
    "  if (kind === 'query') cefQuery({request: 'pong'});"
    "  else if (document.activeElement === field) field.blur();"
    "  else field.focus();"
    "}});</script>";

class CountingClient : public MessageClient {
 public:
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser>, cef_process_id_t,
                                CefRefPtr<CefProcessMessage> message) override {
    const std::string name = message->GetName().ToString();
    if (name == "ClientRenderer.FocusedNodeChanged") {
      ++notices;
    } else if (name == "cefQueryMsg") {
      ++queries;
      // Keeps argument 0 of the latest query message, which Reply sends back to address the page's
      // pending query.
      context = message->GetArgumentList()->GetInt(0);
    }
    return false;
  }

  int notices = 0;
  int queries = 0;
  int context = 0;

 private:
  CEF_IMPLEMENT_REFCOUNTING(CountingClient);
};

// Takes the counter by reference so increments made by OnProcessMessageReceived during
// CefDoMessageLoopWork are seen; it spins without sleeping, so pumping latency is not added.
bool PumpUntil(const int& counter, int target) {
  const gint64 deadline = g_get_monotonic_time() + kPatienceUs;
  while (counter < target) {
    if (g_get_monotonic_time() > deadline) return false;
    CefDoMessageLoopWork();
  }
  return true;
}

void Reply(CefBrowser& browser, int context, const char* kind) {
  CefRefPtr<CefProcessMessage> reply = CefProcessMessage::Create("cefQueryMsg");
  CefRefPtr<CefListValue> list = reply->GetArgumentList();
  list->SetInt(0, context);
  list->SetInt(1, 1);
  list->SetBool(2, true);
  // Index 3 carries the kind, which reaches the page's onSuccess and picks its answer.
  list->SetString(3, kind);
  browser.SendProcessMessage(PID_RENDERER, reply);
}

// Microseconds per round trip; empty when the renderer stopped answering.
std::vector<double> Measure(CefBrowser& browser, CountingClient& client, const char* kind,
                            const int& counter) {
  std::vector<double> samples;
  for (int i = 0; i < kRounds; ++i) {
    // Each round waits for exactly one more message of the measured kind, timed from before the
    // send, so building and sending the reply is included.
    const int target = counter + 1;
    const gint64 start = g_get_monotonic_time();
    Reply(browser, client.context, kind);
    // One unanswered round discards every sample, so Print reports no answer rather than a partial
    // spread.
    if (!PumpUntil(counter, target)) return {};
    samples.push_back(double(g_get_monotonic_time() - start));
  }
  return samples;
}

void Print(const char* what, std::vector<double> samples) {
  if (samples.empty()) {
    std::printf("%-44s no answer from the renderer\n", what);
    return;
  }
  std::sort(samples.begin(), samples.end());
  // The index truncates: with 300 samples, p90 is 0.9 × 299 = 269.1, so element 269.
  const auto at = [&](double q) { return samples[std::size_t(q * (samples.size() - 1))]; };
  std::printf("%-44s median %7.1f us   p10 %7.1f   p90 %7.1f   (%zu rounds)\n", what, at(0.5),
              at(0.1), at(0.9), samples.size());
}

}  // namespace

int main() {
  CefSettings settings;
  settings.windowless_rendering_enabled = 1;
  if (!CefInitialize(CefMainArgs(), settings, nullptr, nullptr)) return EXIT_FAILURE;
  CefRefPtr<CountingClient> client(new CountingClient());
  CefWindowInfo window;
  window.windowless_rendering_enabled = 1;
  CefRefPtr<CefBrowser> browser =
      CefBrowserHost::CreateBrowserSync(window, client.get(), kPage, CefBrowserSettings(), nullptr);
  int status = EXIT_SUCCESS;
  // Waiting for the 'ready' query also sets the context the first Reply needs.
  if (!browser || !PumpUntil(client->queries, 1)) {
    std::fprintf(stderr, "the page did not start its query\n");
    status = EXIT_FAILURE;
  } else {
    std::printf("round trip: browser sends, page script answers, OnProcessMessageReceived\n");
    Print("cefQuery from page script", Measure(*browser, *client, "query", client->queries));
    Print("focus notice after focus()/blur()", Measure(*browser, *client, "focus", client->notices));
  }
  // The browser reference is dropped before CefShutdown.
  browser = nullptr;
  CefShutdown();
  return status;
}
