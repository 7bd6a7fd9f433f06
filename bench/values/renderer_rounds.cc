#include "renderer_rounds.h"

#include <glib.h>

#include <sstream>

#include "cef_app.h"
#include "../message_client.h"

namespace values_bench {
namespace {

// A round is a few seconds at most; the first load takes the web process's start as well.
constexpr gint64 kPatienceUs = 60 * G_USEC_PER_SEC;

}  // namespace

// Keeps the page's pending "ready" query and the figures of the latest round.
class RoundsClient : public MessageClient {
 public:
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser>, cef_process_id_t,
                                CefRefPtr<CefProcessMessage> message) override {
    if (message->GetName().ToString() != "cefQueryMsg") return false;
    CefRefPtr<CefListValue> arguments = message->GetArgumentList();
    std::istringstream request(arguments->GetString(2).ToString());
    std::string kind;
    request >> kind;
    if (kind == "ready") {
      context_id = arguments->GetInt(0);
      request_id = arguments->GetInt(1);
      request >> clock_step_ms;
      std::string name;
      for (int count = 0; request >> name >> count;) {
        tests.push_back(name);
        iterations.push_back(count);
      }
    } else if (kind == "round") {
      round.clear();
      for (double figure; request >> figure;) round.push_back(figure);
      ++rounds;
    }
    return true;
  }

  int context_id = 0;
  int request_id = 0;
  double clock_step_ms = 0;
  std::vector<std::string> tests;
  std::vector<int> iterations;
  std::vector<double> round;
  int rounds = 0;

 private:
  CEF_IMPLEMENT_REFCOUNTING(RoundsClient);
};

namespace {

// Pumps the engine until `done` holds, resting between pumps so that the web process has the
// processor to itself; false when it still does not after a generous while.
template <class Done>
bool PumpUntil(Done done) {
  const gint64 deadline = g_get_monotonic_time() + kPatienceUs;
  while (!done()) {
    if (g_get_monotonic_time() > deadline) return false;
    CefDoMessageLoopWork();
    g_usleep(1000);
  }
  return true;
}

}  // namespace

RendererRounds::RendererRounds(const std::string& url) : client_(new RoundsClient()) {
  CefSettings settings;
  settings.windowless_rendering_enabled = 1;
  initialized_ = CefInitialize(CefMainArgs(), settings, nullptr, nullptr);
  if (!initialized_) return;
  CefWindowInfo window;
  window.windowless_rendering_enabled = 1;
  browser_ = CefBrowserHost::CreateBrowserSync(window, client_.get(), url, CefBrowserSettings(),
                                               nullptr);
  if (browser_) PumpUntil([this] { return client_->request_id != 0; });
}

RendererRounds::~RendererRounds() {
  browser_ = nullptr;
  if (initialized_) CefShutdown();
}

bool RendererRounds::ready() const { return client_->request_id != 0; }

const std::vector<std::string>& RendererRounds::tests() const { return client_->tests; }

const std::vector<int>& RendererRounds::iterations() const { return client_->iterations; }

double RendererRounds::clock_step_ms() const { return client_->clock_step_ms; }

std::vector<double> RendererRounds::Round() {
  // A success reply to the persistent query keeps it pending and starts one round.
  CefRefPtr<CefProcessMessage> reply = CefProcessMessage::Create("cefQueryMsg");
  CefRefPtr<CefListValue> arguments = reply->GetArgumentList();
  arguments->SetInt(0, client_->context_id);
  arguments->SetInt(1, client_->request_id);
  arguments->SetBool(2, true);
  arguments->SetString(3, "round");
  const int target = client_->rounds + 1;
  browser_->SendProcessMessage(PID_RENDERER, reply);
  if (!PumpUntil([&] { return client_->rounds == target; })) return {};
  return client_->round;
}

}  // namespace values_bench
