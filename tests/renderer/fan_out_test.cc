// The renderer application's fan-out over its delegates, with fake delegates.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "renderer/client_app_renderer.h"

namespace {

using client::ClientAppRenderer;

// This is one entry of the shared log: the delegate that was called, what was called (with
// arguments folded in for some callbacks), and the application it was handed, which tests compare
// with the app they built.
struct Call {
  const ClientAppRenderer::Delegate* delegate;
  std::string what;
  const ClientAppRenderer* app;
};

// It has no overrides and serves only as a distinct pointer that GetLoadHandler can return and a
// test can compare.
class FakeLoadHandler : public CefLoadHandler {
  CEF_IMPLEMENT_REFCOUNTING(FakeLoadHandler);
};

// Records every call and answers the three answering callbacks as told.
class FakeDelegate : public ClientAppRenderer::Delegate {
 public:
  // The log is held by reference and shared by every delegate of a test, so it records calls
  // across delegates in the order they happened. It must outlive the delegates.
  explicit FakeDelegate(std::vector<Call>& log, bool answer = false) : log_(log), answer_(answer) {}

  // This sets the boolean answer and the returned load handler separately, so a delegate can
  // answer true while returning a null handler.
  void Answer(bool answer, CefRefPtr<CefLoadHandler> load_handler) {
    answer_ = answer;
    load_handler_ = std::move(load_handler);
  }

  void OnRenderThreadCreated(CefRefPtr<ClientAppRenderer> app, CefRefPtr<CefListValue>) override {
    Record(app, "OnRenderThreadCreated");
  }
  void OnWebKitInitialized(CefRefPtr<ClientAppRenderer> app) override {
    Record(app, "OnWebKitInitialized");
  }
  void OnBrowserCreated(CefRefPtr<ClientAppRenderer> app, CefRefPtr<CefBrowser>) override {
    Record(app, "OnBrowserCreated");
  }
  void OnBrowserDestroyed(CefRefPtr<ClientAppRenderer> app, CefRefPtr<CefBrowser>) override {
    Record(app, "OnBrowserDestroyed");
  }
  // The returned handler is this callback's answer. In kAnswerRows a null handler lets the fan-out
  // go on to the next delegate.
  CefRefPtr<CefLoadHandler> GetLoadHandler(CefRefPtr<ClientAppRenderer> app) override {
    Record(app, "GetLoadHandler");
    return load_handler_;
  }
  bool OnBeforeNavigation(CefRefPtr<ClientAppRenderer> app, CefRefPtr<CefBrowser>,
                          CefRefPtr<CefFrame>, CefRefPtr<CefRequest>, cef_navigation_type_t type,
                          bool redirect) override {
    // The navigation type and redirect flag are folded into the log text to show that they reach
    // the delegate unchanged. For example, NAVIGATION_RELOAD with a redirect is logged as
    // "OnBeforeNavigation 3 redirect".
    Record(app, "OnBeforeNavigation " + std::to_string(type) + (redirect ? " redirect" : ""));
    return answer_;
  }
  void OnContextCreated(CefRefPtr<ClientAppRenderer> app, CefRefPtr<CefBrowser>,
                        CefRefPtr<CefFrame>, CefRefPtr<CefV8Context>) override {
    Record(app, "OnContextCreated");
  }
  void OnContextReleased(CefRefPtr<ClientAppRenderer> app, CefRefPtr<CefBrowser>,
                         CefRefPtr<CefFrame>, CefRefPtr<CefV8Context>) override {
    Record(app, "OnContextReleased");
  }
  void OnUncaughtException(CefRefPtr<ClientAppRenderer> app, CefRefPtr<CefBrowser>,
                           CefRefPtr<CefFrame>, CefRefPtr<CefV8Context>, CefRefPtr<CefV8Exception>,
                           CefRefPtr<CefV8StackTrace>) override {
    Record(app, "OnUncaughtException");
  }
  void OnFocusedNodeChanged(CefRefPtr<ClientAppRenderer> app, CefRefPtr<CefBrowser>,
                            CefRefPtr<CefFrame>, CefRefPtr<CefDOMNode>) override {
    Record(app, "OnFocusedNodeChanged");
  }
  bool OnProcessMessageReceived(CefRefPtr<ClientAppRenderer> app, CefRefPtr<CefBrowser>,
                                cef_process_id_t source, CefRefPtr<CefProcessMessage>) override {
    // The source is logged as a number, so a message from PID_RENDERER shows as
    // "OnProcessMessageReceived 1".
    Record(app, "OnProcessMessageReceived " + std::to_string(source));
    return answer_;
  }

 private:
  void Record(const CefRefPtr<ClientAppRenderer>& app, const std::string& what) {
    // The raw app pointer is stored so a test can compare it with the application it created.
    log_.push_back({this, what, app.get()});
  }

  std::vector<Call>& log_;
  bool answer_;
  CefRefPtr<CefLoadHandler> load_handler_;
  CEF_IMPLEMENT_REFCOUNTING(FakeDelegate);
};

// A renderer application holding exactly the given delegates.
class AppUnderTest : public ClientAppRenderer {
 public:
  explicit AppUnderTest(DelegateSet delegates) : ClientAppRenderer(std::move(delegates)) {}
};

using Delegates = std::vector<CefRefPtr<ClientAppRenderer::Delegate>>;

// The delegates in the order the fan-out must visit them: ascending Delegate addresses.
std::vector<const ClientAppRenderer::Delegate*> AddressOrder(const Delegates& delegates) {
  // Sorting and dropping repeats gives the order of a set keyed by address. std::less gives a
  // total order even for unrelated pointers, which the built-in < does not promise.
  std::vector<const ClientAppRenderer::Delegate*> order;
  for (const auto& delegate : delegates) order.push_back(delegate.get());
  std::sort(order.begin(), order.end(), std::less<const ClientAppRenderer::Delegate*>());
  order.erase(std::unique(order.begin(), order.end()), order.end());
  return order;
}

CefRefPtr<CefRenderProcessHandler> HandlerOf(const CefRefPtr<AppUnderTest>& app) {
  // The call goes through the CefApp interface, the way the engine asks for the handler.
  return static_cast<CefApp*>(app.get())->GetRenderProcessHandler();
}

// Inserted from the highest address down, so that no order of insertion can pass for address order.
CefRefPtr<AppUnderTest> MakeApp(Delegates delegates) {
  // Sorting in descending order means the highest address is inserted first. If the set kept
  // insertion order, the fan-out would come out reversed and the order test would fail.
  std::sort(delegates.begin(), delegates.end(),
            [](const CefRefPtr<ClientAppRenderer::Delegate>& a,
               const CefRefPtr<ClientAppRenderer::Delegate>& b) {
              return std::less<const ClientAppRenderer::Delegate*>()(b.get(), a.get());
            });
  ClientAppRenderer::DelegateSet set;
  for (const auto& delegate : delegates) set.insert(delegate);
  return new AppUnderTest(std::move(set));
}

struct Notification {
  const char* name;
  std::function<void(CefRenderProcessHandler&)> call;
};

// These are the callbacks that return nothing, called with null arguments or an empty list. The
// fakes ignore the arguments, so only the fan-out itself is exercised.
const Notification kNotifications[] = {
    {"OnRenderThreadCreated", [](CefRenderProcessHandler& h) {
       h.OnRenderThreadCreated(CefListValue::Create());
     }},
    {"OnWebKitInitialized", [](CefRenderProcessHandler& h) { h.OnWebKitInitialized(); }},
    {"OnBrowserCreated", [](CefRenderProcessHandler& h) { h.OnBrowserCreated(nullptr); }},
    {"OnBrowserDestroyed", [](CefRenderProcessHandler& h) { h.OnBrowserDestroyed(nullptr); }},
    {"OnContextCreated",
     [](CefRenderProcessHandler& h) { h.OnContextCreated(nullptr, nullptr, nullptr); }},
    {"OnContextReleased",
     [](CefRenderProcessHandler& h) { h.OnContextReleased(nullptr, nullptr, nullptr); }},
    {"OnUncaughtException",
     [](CefRenderProcessHandler& h) {
       h.OnUncaughtException(nullptr, nullptr, nullptr, nullptr, nullptr);
     }},
    {"OnFocusedNodeChanged",
     [](CefRenderProcessHandler& h) { h.OnFocusedNodeChanged(nullptr, nullptr, nullptr); }},
};

TEST(FanOut, NotificationsReachEveryDelegateInAddressOrder) {
  std::vector<Call> log;
  // Two delegates answer true, which shows that a true answer does not cut short a notification
  // that returns nothing.
  const Delegates delegates = {new FakeDelegate(log, true), new FakeDelegate(log),
                               new FakeDelegate(log, true)};
  CefRefPtr<AppUnderTest> app = MakeApp(delegates);
  for (const Notification& notification : kNotifications) {
    // The log is cleared for each notification, so every round checks one callback alone.
    log.clear();
    notification.call(*HandlerOf(app));
    std::vector<const ClientAppRenderer::Delegate*> called;
    for (const Call& call : log) {
      EXPECT_EQ(call.what, notification.name);
      EXPECT_EQ(call.app, app.get());
      called.push_back(call.delegate);
    }
    // Each notification is compared with address order, not with the order the delegates were
    // listed or inserted in.
    EXPECT_EQ(called, AddressOrder(delegates)) << notification.name;
  }
}

TEST(FanOut, EmptySetAnswersDefaults) {
  CefRefPtr<AppUnderTest> app = MakeApp({});
  CefRefPtr<CefRenderProcessHandler> handler = HandlerOf(app);
  // With no delegate to ask, the answering callbacks give null and false, and the void ones must
  // simply return.
  EXPECT_EQ(handler->GetLoadHandler(), nullptr);
  EXPECT_FALSE(handler->OnBeforeNavigation(nullptr, nullptr, nullptr, NAVIGATION_OTHER, false));
  EXPECT_FALSE(handler->OnProcessMessageReceived(nullptr, PID_BROWSER,
                                                 CefProcessMessage::Create("m")));
  for (const Notification& notification : kNotifications) notification.call(*handler);
}

// The three answering callbacks: which delegates are asked, and the answer.
struct AnswerRow {
  const char* what;
  std::vector<bool> answers;  // by address order
  std::size_t asked;          // how many delegates, from the lowest address, are called
  // The value that all three answering callbacks are expected to return for this row.
  bool result;
};

// In "false then true", the lowest-address delegate answers false, so the second one is asked and
// its true becomes the result, leaving two delegates in the log.
const AnswerRow kAnswerRows[] = {
    {"both true", {true, true}, 1, true},
    {"false then true", {false, true}, 2, true},
    {"false and false", {false, false}, 2, false},
    {"true first of three", {true, false, false}, 1, true},
    {"true last of three", {false, false, true}, 3, true},
};

// Delegates whose answers are given by rank in address order.
std::vector<CefRefPtr<FakeDelegate>> Ranked(std::vector<Call>& log, std::size_t count) {
  std::vector<CefRefPtr<FakeDelegate>> delegates;
  for (std::size_t i = 0; i < count; ++i) delegates.push_back(new FakeDelegate(log));
  // Sorting in ascending order puts at rank 0 the delegate the fan-out asks first, so answers can
  // be handed out by rank.
  std::sort(delegates.begin(), delegates.end(),
            [](const CefRefPtr<FakeDelegate>& a, const CefRefPtr<FakeDelegate>& b) {
              return std::less<const ClientAppRenderer::Delegate*>()(a.get(), b.get());
            });
  return delegates;
}

std::vector<const ClientAppRenderer::Delegate*> Called(const std::vector<Call>& log) {
  std::vector<const ClientAppRenderer::Delegate*> called;
  for (const Call& call : log) called.push_back(call.delegate);
  return called;
}

TEST(FanOut, AnsweringCallbacksStopAtTheFirstAnswer) {
  for (const AnswerRow& row : kAnswerRows) {
    std::vector<Call> log;
    const std::vector<CefRefPtr<FakeDelegate>> ranked = Ranked(log, row.answers.size());
    std::vector<CefRefPtr<CefLoadHandler>> handlers;
    for (std::size_t rank = 0; rank < ranked.size(); ++rank) {
      // Only a delegate that answers true gets a handler of its own, so the handler GetLoadHandler
      // returns also shows which delegate answered.
      handlers.push_back(row.answers[rank] ? new FakeLoadHandler() : nullptr);
      ranked[rank]->Answer(row.answers[rank], handlers.back());
    }
    std::vector<const ClientAppRenderer::Delegate*> expected;
    for (std::size_t rank = 0; rank < row.asked; ++rank) expected.push_back(ranked[rank].get());
    CefRefPtr<AppUnderTest> app = MakeApp(Delegates(ranked.begin(), ranked.end()));
    CefRefPtr<CefRenderProcessHandler> handler = HandlerOf(app);

    log.clear();
    CefRefPtr<CefLoadHandler> load_handler = handler->GetLoadHandler();
    EXPECT_EQ(Called(log), expected) << row.what;
    // In "true last of three", asked is 3 and the expected handler is handlers[2], the third
    // delegate's. When no delegate answers, the result is null.
    EXPECT_EQ(load_handler, row.result ? handlers[row.asked - 1] : nullptr) << row.what;

    log.clear();
    // Passing NAVIGATION_RELOAD with the redirect flag set checks that both arguments reach every
    // delegate that is asked.
    EXPECT_EQ(handler->OnBeforeNavigation(nullptr, nullptr, nullptr, NAVIGATION_RELOAD, true),
              row.result)
        << row.what;
    EXPECT_EQ(Called(log), expected) << row.what;
    for (const Call& call : log) EXPECT_EQ(call.what, "OnBeforeNavigation 3 redirect");

    log.clear();
    EXPECT_EQ(handler->OnProcessMessageReceived(nullptr, PID_BROWSER,
                                                CefProcessMessage::Create("m")),
              row.result)
        << row.what;
    EXPECT_EQ(Called(log), expected) << row.what;
    for (const Call& call : log) EXPECT_EQ(call.app, app.get());
  }
}

TEST(FanOut, DuplicateInsertKeepsOneEntry) {
  std::vector<Call> log;
  CefRefPtr<FakeDelegate> delegate(new FakeDelegate(log));
  // The same delegate is inserted twice. The set keeps one entry, so the log ends up with exactly
  // one call per notification.
  CefRefPtr<AppUnderTest> app = MakeApp({delegate.get(), delegate.get()});
  for (const Notification& notification : kNotifications) notification.call(*HandlerOf(app));
  EXPECT_EQ(log.size(), std::size(kNotifications));
}

TEST(FanOut, DelegatesLiveAsLongAsTheApplication) {
  std::vector<Call> log;
  CefRefPtr<FakeDelegate> delegate(new FakeDelegate(log));
  CefRefPtr<AppUnderTest> app = MakeApp({delegate.get()});
  // The application holds its own reference, and once it is released the test's reference is the
  // only one left.
  EXPECT_FALSE(delegate->HasOneRef());
  app = nullptr;
  EXPECT_TRUE(delegate->HasOneRef());
}

// A message from anywhere but the browser process breaks an invariant: the check reports it at
// fatal severity. A release build logs and goes on to the delegates; a debug build stops.
TEST(FanOut, MessageFromARendererFailsTheSourceCheck) {
  std::vector<Call> log;
  CefRefPtr<FakeDelegate> delegate(new FakeDelegate(log));
  // The delegate answers true, so a release build that carries on past the check reaches it and
  // returns true.
  delegate->Answer(true, nullptr);
  CefRefPtr<AppUnderTest> app = MakeApp({delegate.get()});
  CefRefPtr<CefRenderProcessHandler> handler = HandlerOf(app);
#ifdef NDEBUG
  // The check prints both operands by value, so PID_RENDERER and PID_BROWSER appear as 1 and 0.
  const char kCheck[] = "Check failed: source_process == PID_BROWSER (1 vs. 0)";
  testing::internal::CaptureStderr();
  EXPECT_TRUE(handler->OnProcessMessageReceived(nullptr, PID_RENDERER,
                                                CefProcessMessage::Create("m")));
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find("[FATAL:client_app_renderer.cc("), std::string::npos) << report;
  EXPECT_NE(report.find(kCheck), std::string::npos) << report;
  // After the report, the delegate is still called exactly once, with the renderer's id.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].what, "OnProcessMessageReceived 1");
#else
  // The expected text is a regular expression, so its parentheses and period are escaped.
  EXPECT_DEATH(handler->OnProcessMessageReceived(nullptr, PID_RENDERER,
                                                 CefProcessMessage::Create("m")),
               "Check failed: source_process == PID_BROWSER \\(1 vs\\. 0\\)");
#endif
}

TEST(FanOut, MessageFromTheBrowserPassesSilently) {
  std::vector<Call> log;
  CefRefPtr<AppUnderTest> app = MakeApp({new FakeDelegate(log)});
  testing::internal::CaptureStderr();
  EXPECT_FALSE(HandlerOf(app)->OnProcessMessageReceived(nullptr, PID_BROWSER,
                                                        CefProcessMessage::Create("m")));
  // Empty captured output shows the source check writes nothing for a message from the browser.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(log.size(), 1u);
}

TEST(FanOut, TheApplicationIsItsOwnHandler) {
  CefRefPtr<AppUnderTest> app = MakeApp({});
  // The handler is the application itself, so it lives exactly as long as the app.
  EXPECT_EQ(HandlerOf(app).get(), static_cast<CefRenderProcessHandler*>(app.get()));
}

}  // namespace
