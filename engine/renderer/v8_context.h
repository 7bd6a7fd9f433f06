// CefV8Context on JavaScriptCore: one per new global object of a frame, plus the stack of
// entered and running contexts that decides where new values are made.
#pragma once

#include <jsc/jsc.h>

#include <map>

#include "cef_browser.h"
#include "cef_v8.h"
#include "gobject_ptr.h"

namespace engine {
namespace renderer {

class ContextImpl : public CefV8Context {
 public:
  // Takes the reference `context` carries and registers it as its frame's current context.
  ContextImpl(JSCContext* context, CefRefPtr<CefBrowser> browser);
  ~ContextImpl() override;

  // The context's frame navigated or went: unregisters it and lets go of the browser.
  void Invalidate();
  JSCContext* script() const { return context_.get(); }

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
