// The renderer process's application: it has no behaviour of its own and hands every
// render-process callback to its delegates, in ascending order of their addresses.
#pragma once

#include <set>

#include "cef_render_process_handler.h"
#include "client_app.h"

namespace client {

// Keeps ClientApp's scheme registration and adds the render-process handler role, with every
// callback below fanned out to delegates_.
class ClientAppRenderer : public ClientApp, public CefRenderProcessHandler {
 public:
  // What a renderer-side module implements. Every call gets the application first.
  class Delegate : public virtual CefBase {
   public:
    // Every default does nothing, so a delegate overrides only the callbacks it needs; void
    // callbacks reach every delegate regardless of what the others do.
    virtual void OnRenderThreadCreated(CefRefPtr<ClientAppRenderer>, CefRefPtr<CefListValue>) {}
    virtual void OnWebKitInitialized(CefRefPtr<ClientAppRenderer>) {}
    virtual void OnBrowserCreated(CefRefPtr<ClientAppRenderer>, CefRefPtr<CefBrowser>) {}
    virtual void OnBrowserDestroyed(CefRefPtr<ClientAppRenderer>, CefRefPtr<CefBrowser>) {}
    // Null means this delegate offers no load handler, and the application moves on to the next
    // delegate.
    virtual CefRefPtr<CefLoadHandler> GetLoadHandler(CefRefPtr<ClientAppRenderer>) {
      return nullptr;
    }
    // Returning true claims the navigation and stops the search, so later delegates never see it;
    // the default false passes it on.
    virtual bool OnBeforeNavigation(CefRefPtr<ClientAppRenderer>, CefRefPtr<CefBrowser>,
                                    CefRefPtr<CefFrame>, CefRefPtr<CefRequest>,
                                    cef_navigation_type_t, bool) {
      return false;
    }
    virtual void OnContextCreated(CefRefPtr<ClientAppRenderer>, CefRefPtr<CefBrowser>,
                                  CefRefPtr<CefFrame>, CefRefPtr<CefV8Context>) {}
    virtual void OnContextReleased(CefRefPtr<ClientAppRenderer>, CefRefPtr<CefBrowser>,
                                   CefRefPtr<CefFrame>, CefRefPtr<CefV8Context>) {}
    virtual void OnUncaughtException(CefRefPtr<ClientAppRenderer>, CefRefPtr<CefBrowser>,
                                     CefRefPtr<CefFrame>, CefRefPtr<CefV8Context>,
                                     CefRefPtr<CefV8Exception>, CefRefPtr<CefV8StackTrace>) {}
    virtual void OnFocusedNodeChanged(CefRefPtr<ClientAppRenderer>, CefRefPtr<CefBrowser>,
                                      CefRefPtr<CefFrame>, CefRefPtr<CefDOMNode>) {}
    // Returning true marks the message handled and hides it from later delegates; by the time this
    // runs the source has been checked to be the browser process.
    virtual bool OnProcessMessageReceived(CefRefPtr<ClientAppRenderer>, CefRefPtr<CefBrowser>,
                                          cef_process_id_t, CefRefPtr<CefProcessMessage>) {
      return false;
    }
  };

  // Ordered by the address of each delegate's Delegate part.
  using DelegateSet = std::set<CefRefPtr<Delegate>>;

  // Fills the set from the program's renderer modules during construction.
  ClientAppRenderer();
  ~ClientAppRenderer() override;

 protected:
  // Starts with exactly `delegates` instead of the program's own.
  explicit ClientAppRenderer(DelegateSet delegates);

 private:
  // Fills the set with every renderer-side module's delegate.
  static void CreateDelegates(DelegateSet& delegates);

  // CefApp
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override;

  // CefRenderProcessHandler
  void OnRenderThreadCreated(CefRefPtr<CefListValue> extra_info) override;
  // Each override takes its Delegate counterpart's parameters minus the application, which the
  // loops put first.
  void OnWebKitInitialized() override;
  void OnBrowserCreated(CefRefPtr<CefBrowser> browser) override;
  void OnBrowserDestroyed(CefRefPtr<CefBrowser> browser) override;
  CefRefPtr<CefLoadHandler> GetLoadHandler() override;
  bool OnBeforeNavigation(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                          CefRefPtr<CefRequest> request, cef_navigation_type_t navigation_type,
                          bool is_redirect) override;
  void OnContextCreated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                        CefRefPtr<CefV8Context> context) override;
  void OnContextReleased(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                         CefRefPtr<CefV8Context> context) override;
  void OnUncaughtException(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                           CefRefPtr<CefV8Context> context, CefRefPtr<CefV8Exception> exception,
                           CefRefPtr<CefV8StackTrace> stack_trace) override;
  void OnFocusedNodeChanged(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                            CefRefPtr<CefDOMNode> node) override;
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, cef_process_id_t source_process,
                                CefRefPtr<CefProcessMessage> message) override;

  // Iteration order is the set's pointer order, so which delegate answers first for
  // GetLoadHandler, OnBeforeNavigation or OnProcessMessageReceived depends on the delegates'
  // addresses, not on the order the modules inserted them.
  DelegateSet delegates_;

  // GetRenderProcessHandler returns this, so every handler reference the engine keeps adds to this
  // one count.
  CEF_IMPLEMENT_REFCOUNTING(ClientAppRenderer);
};

}  // namespace client
