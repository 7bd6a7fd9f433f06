// Start, pump and stop the engine in the browser process; the application object.
#pragma once

#include "cef_base.h"
#include "cef_types.h"

class CefCommandLine;
class CefSchemeRegistrar;
class CefRenderProcessHandler;

class CefResourceBundleHandler : public virtual CefBase {};
class CefBrowserProcessHandler : public virtual CefBase {};

class CefApp : public virtual CefBase {
 public:
  virtual void OnBeforeCommandLineProcessing(const CefString&, CefRefPtr<CefCommandLine>) {}
  virtual void OnRegisterCustomSchemes(CefRefPtr<CefSchemeRegistrar>) {}
  virtual CefRefPtr<CefResourceBundleHandler> GetResourceBundleHandler() { return nullptr; }
  virtual CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() { return nullptr; }
  virtual CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler();
};

// Runs a child process of the engine with `application`. Without a "type" switch on the command
// line this is the browser process: it returns -1 at once. In a renderer, the engine owns the
// process's life, so the call installs the application object and returns 0.
int CefExecuteProcess(const CefMainArgs& args, CefRefPtr<CefApp> application,
                      void* windows_sandbox_info);

// Starts the engine in this process. False when it is already running or cannot start.
bool CefInitialize(const CefMainArgs& args, const CefSettings& settings,
                   CefRefPtr<CefApp> application, void* windows_sandbox_info);

// Does the engine work that is ready now, paints included, and returns without blocking.
void CefDoMessageLoopWork();

// Closes every browser and stops the engine: no engine child process is left running.
// Called from inside a callback of CefDoMessageLoopWork, it takes effect when that work returns.
void CefShutdown();
