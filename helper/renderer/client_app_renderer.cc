/*
 * Forwards each render-process callback to the delegates in delegates_, passing the application as
 * the first argument. Notifications reach every delegate in set order. GetLoadHandler,
 * OnBeforeNavigation and OnProcessMessageReceived stop at the first delegate that answers, so set
 * order decides which module wins. The default constructor fills the set from the renderer and
 * performance-test modules; the protected one takes a ready-made set. Only the constructors add
 * delegates, so the set is fixed once the object exists.
 */
#include "renderer/client_app_renderer.h"

#include "cef_logging.h"
#include "renderer/client_renderer.h"
#include "renderer/performance_test.h"

namespace client {

// Each module inserts its own delegate; the call order between the two modules does not decide
// iteration order, which is the set's.
ClientAppRenderer::ClientAppRenderer() { CreateDelegates(delegates_); }

ClientAppRenderer::ClientAppRenderer(DelegateSet delegates) : delegates_(std::move(delegates)) {}

// Drops the application's reference to each delegate; a delegate no one else holds is destroyed
// here.
ClientAppRenderer::~ClientAppRenderer() { delegates_.clear(); }

void ClientAppRenderer::CreateDelegates(DelegateSet& delegates) {
  renderer::CreateDelegates(delegates);
  performance_test::CreateDelegates(delegates);
}

// The application is its own render-process handler, so the engine calls the overrides below on
// this same object.
CefRefPtr<CefRenderProcessHandler> ClientAppRenderer::GetRenderProcessHandler() { return this; }

void ClientAppRenderer::OnRenderThreadCreated(CefRefPtr<CefListValue> extra_info) {
  for (const CefRefPtr<Delegate>& delegate : delegates_) {
    delegate->OnRenderThreadCreated(this, extra_info);
  }
}

void ClientAppRenderer::OnWebKitInitialized() {
  for (const CefRefPtr<Delegate>& delegate : delegates_) delegate->OnWebKitInitialized(this);
}

void ClientAppRenderer::OnBrowserCreated(CefRefPtr<CefBrowser> browser) {
  for (const CefRefPtr<Delegate>& delegate : delegates_) delegate->OnBrowserCreated(this, browser);
}

void ClientAppRenderer::OnBrowserDestroyed(CefRefPtr<CefBrowser> browser) {
  for (const CefRefPtr<Delegate>& delegate : delegates_) {
    delegate->OnBrowserDestroyed(this, browser);
  }
}

CefRefPtr<CefLoadHandler> ClientAppRenderer::GetLoadHandler() {
  for (const CefRefPtr<Delegate>& delegate : delegates_) {
    CefRefPtr<CefLoadHandler> load_handler = delegate->GetLoadHandler(this);
    // The first non-null handler wins and later delegates are not asked; with no delegates, or
    // none offering a handler, the engine gets null.
    if (load_handler) return load_handler;
  }
  return nullptr;
}

bool ClientAppRenderer::OnBeforeNavigation(CefRefPtr<CefBrowser> browser,
                                           CefRefPtr<CefFrame> frame,
                                           CefRefPtr<CefRequest> request,
                                           cef_navigation_type_t navigation_type,
                                           bool is_redirect) {
  for (const CefRefPtr<Delegate>& delegate : delegates_) {
    if (delegate->OnBeforeNavigation(this, browser, frame, request, navigation_type,
                                     is_redirect)) {
      // A true ends the loop at once, so delegates later in the set never see this navigation.
      return true;
    }
  }
  return false;
}

void ClientAppRenderer::OnContextCreated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                         CefRefPtr<CefV8Context> context) {
  for (const CefRefPtr<Delegate>& delegate : delegates_) {
    delegate->OnContextCreated(this, browser, frame, context);
  }
}

void ClientAppRenderer::OnContextReleased(CefRefPtr<CefBrowser> browser,
                                          CefRefPtr<CefFrame> frame,
                                          CefRefPtr<CefV8Context> context) {
  for (const CefRefPtr<Delegate>& delegate : delegates_) {
    delegate->OnContextReleased(this, browser, frame, context);
  }
}

void ClientAppRenderer::OnUncaughtException(CefRefPtr<CefBrowser> browser,
                                            CefRefPtr<CefFrame> frame,
                                            CefRefPtr<CefV8Context> context,
                                            CefRefPtr<CefV8Exception> exception,
                                            CefRefPtr<CefV8StackTrace> stack_trace) {
  for (const CefRefPtr<Delegate>& delegate : delegates_) {
    delegate->OnUncaughtException(this, browser, frame, context, exception, stack_trace);
  }
}

void ClientAppRenderer::OnFocusedNodeChanged(CefRefPtr<CefBrowser> browser,
                                             CefRefPtr<CefFrame> frame,
                                             CefRefPtr<CefDOMNode> node) {
  for (const CefRefPtr<Delegate>& delegate : delegates_) {
    delegate->OnFocusedNodeChanged(this, browser, frame, node);
  }
}

bool ClientAppRenderer::OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                                 cef_process_id_t source_process,
                                                 CefRefPtr<CefProcessMessage> message) {
  // Renderer delegates only ever handle messages from the browser process; a message from any
  // other source stops the process at this check.
  CHECK_EQ(source_process, PID_BROWSER);

  for (const CefRefPtr<Delegate>& delegate : delegates_) {
    // The first delegate to return true owns the message; false tells the engine no delegate
    // handled it.
    if (delegate->OnProcessMessageReceived(this, browser, source_process, message)) return true;
  }
  return false;
}

}  // namespace client
