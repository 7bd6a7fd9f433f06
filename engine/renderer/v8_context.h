// CefV8Context on JavaScriptCore: one per new global object of a frame, plus the stack of
// entered and running contexts that decides where new values are made.
#pragma once

#include <jsc/jsc.h>
#include <wpe/webkit-web-extension.h>

#include <map>
#include <string>

#include "cef_browser.h"
#include "cef_v8.h"
#include "gobject_ptr.h"
#include "gobject_weak_ptr.h"

namespace engine {
namespace renderer {

class ContextImpl : public CefV8Context {
 public:
  // Takes the reference `context` carries and registers it as its frame's current context.
  // `frame` is the frame whose document the context belongs to (none for a bare context).
  ContextImpl(JSCContext* context, CefRefPtr<CefBrowser> browser, WebKitFrame* frame = nullptr);
  ~ContextImpl() override;

  // The context's frame navigated or went: unregisters it and lets go of the browser.
  void Invalidate();
  JSCContext* script() const { return context_.get(); }
  // The origin of the context's document, as WebKit knows it ("null" when opaque, or without a
  // frame), and whether it is the main frame's: what the renderer tells of a query's sender.
  std::string FrameOrigin();
  bool InMainFrame() const { return main_frame_; }

  // The registered context for `context`, or null: contexts are registered from creation until
  // they are released.
  static CefRefPtr<ContextImpl> Find(JSCContext* context);
  // Where a value made now belongs: the innermost entered or running context, else the one
  // JavaScriptCore is running; null outside script.
  static JSCContext* CurrentScriptContext();
  // A new reference to the function that `source`, a function expression of the engine's own,
  // evaluates to in `context`. Compiling costs several times a call, so a registered context
  // compiles each source once and keeps the function; `source` is the key, by address. Null
  // when script could not run (the exception is left in the context).
  static JSCValue* EngineFunction(JSCContext* context, const char* source);

  bool IsValid() override { return valid_; }
  CefRefPtr<CefBrowser> GetBrowser() override { return browser_; }
  CefRefPtr<CefV8Value> GetGlobal() override;
  bool Enter() override;
  bool Exit() override;
  bool Eval(const CefString& code, CefRefPtr<CefV8Value>& retval,
            CefRefPtr<CefV8Exception>& exception) override;

 private:
  void Unregister();

  const GObjectPtr<JSCContext> context_;
  std::map<const char*, GObjectPtr<JSCValue>> engine_functions_;  // by source
  CefRefPtr<CefBrowser> browser_;
  GObjectWeakPtr<WebKitFrame> frame_;
  const bool main_frame_;
  bool valid_ = true;
  CEF_IMPLEMENT_REFCOUNTING(ContextImpl);
};

// Marks `context` as running for the duration of a native call made from its script.
class ScopedRunningContext {
 public:
  explicit ScopedRunningContext(CefRefPtr<ContextImpl> context);
  ~ScopedRunningContext();
  ScopedRunningContext(const ScopedRunningContext&) = delete;
  ScopedRunningContext& operator=(const ScopedRunningContext&) = delete;
};

}  // namespace renderer
}  // namespace engine
