// Renderer-process callbacks of the application object. All arrive on the renderer's main thread.
#pragma once

#include "cef_base.h"
#include "cef_browser.h"
#include "cef_client.h"
#include "cef_dom.h"
#include "cef_process_message.h"
#include "cef_request.h"
#include "cef_v8.h"
#include "cef_values.h"

class CefRenderProcessHandler : public virtual CefBase {
 public:
  // Once at process start, with an empty list, before any other callback.
  virtual void OnRenderThreadCreated(CefRefPtr<CefListValue>) {}
  // Once at process start, after OnRenderThreadCreated and before any context exists.
  virtual void OnWebKitInitialized() {}
  virtual void OnBrowserCreated(CefRefPtr<CefBrowser>) {}
  virtual void OnBrowserDestroyed(CefRefPtr<CefBrowser>) {}
  // Never asked: the web process reports no load events to its extensions.
  virtual CefRefPtr<CefLoadHandler> GetLoadHandler() { return nullptr; }
  // Never called: navigation policy is decided in the browser process, out of the renderer's reach.
  virtual bool OnBeforeNavigation(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefRequest>,
                                  cef_navigation_type_t, bool) {
    return false;
  }
  virtual void OnContextCreated(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                CefRefPtr<CefV8Context>) {}
  virtual void OnContextReleased(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                 CefRefPtr<CefV8Context>) {}
  // Never called: the web process gives extensions no hook on uncaught page exceptions.
  virtual void OnUncaughtException(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                   CefRefPtr<CefV8Context>, CefRefPtr<CefV8Exception>,
                                   CefRefPtr<CefV8StackTrace>) {}
  // `node` is null when the focus was cleared.
  virtual void OnFocusedNodeChanged(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                    CefRefPtr<CefDOMNode>) {}
  virtual bool OnProcessMessageReceived(CefRefPtr<CefBrowser>, cef_process_id_t,
                                        CefRefPtr<CefProcessMessage>) {
    return false;
  }
};
