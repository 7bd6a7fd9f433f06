/*
 * Implements CefV8Context over JSCContext with two process-wide tables: a registry from each
 * JSCContext to its current ContextImpl, and a stack of entered or running contexts. Construction
 * registers a context, and Invalidate or destruction unregisters it. Enter and
 * ScopedRunningContext push onto the stack, and CurrentScriptContext reads its top, so the values
 * CefV8Value creates land in that context.
 */
#include "v8_context.h"

#include <map>
#include <vector>

#include "frame_origin.h"
#include "v8_exception.h"
#include "v8_value.h"

namespace engine {
namespace renderer {
namespace {

// Each frame's current context, by the JavaScriptCore context that a native call reports.
std::map<JSCContext*, ContextImpl*>& Registry() {
  // Raw pointers suffice, because the destructor and Invalidate remove an entry before its
  // ContextImpl can go.
  static std::map<JSCContext*, ContextImpl*> registry;
  return registry;
}

// Entered contexts and contexts running a native call, innermost last. Each entry keeps its
// context, and so its JavaScriptCore context, alive while it is on the stack.
std::vector<CefRefPtr<ContextImpl>>& Stack() {
  static std::vector<CefRefPtr<ContextImpl>> stack;
  return stack;
}

}  // namespace

ContextImpl::ContextImpl(JSCContext* context, CefRefPtr<CefBrowser> browser, WebKitFrame* frame)
    : context_(context),
      browser_(std::move(browser)),
      frame_(frame),
      main_frame_(frame && webkit_frame_is_main_frame(frame)) {
  Registry()[context] = this;
}

ContextImpl::~ContextImpl() { Unregister(); }

void ContextImpl::Unregister() {
  auto found = Registry().find(context_.get());
  // A newer ContextImpl for the same JSCContext may have replaced the entry, so only this object's
  // own entry is removed.
  if (found != Registry().end() && found->second == this) Registry().erase(found);
}

void ContextImpl::Invalidate() {
  Unregister();
  valid_ = false;
  // From here GetBrowser returns null, and Enter and Eval refuse.
  browser_ = nullptr;
}

// A registered context's frame still shows its document: a navigation releases the context.
std::string ContextImpl::FrameOrigin() {
  GObjectPtr<WebKitFrame> frame = frame_.Get();
  return renderer::FrameOrigin(frame.get());
}

CefRefPtr<ContextImpl> ContextImpl::Find(JSCContext* context) {
  auto found = Registry().find(context);
  return found == Registry().end() ? nullptr : CefRefPtr<ContextImpl>(found->second);
}

JSCValue* ContextImpl::EngineFunction(JSCContext* context, const char* source) {
  auto registered = Registry().find(context);
  // An unregistered context gets a fresh evaluation every time, with no caching.
  if (registered == Registry().end()) return jsc_context_evaluate(context, source, -1);
  // Keyed by the pointer, so identical text at two addresses compiles twice.
  GObjectPtr<JSCValue>& function = registered->second->engine_functions_[source];
  if (!function) function.reset(jsc_context_evaluate(context, source, -1));
  // A failed evaluation leaves the slot empty, so the next call tries again.
  return function ? static_cast<JSCValue*>(g_object_ref(function.get())) : nullptr;
}

JSCContext* ContextImpl::CurrentScriptContext() {
  return Stack().empty() ? jsc_context_get_current() : Stack().back()->script();
}

CefRefPtr<CefV8Value> ContextImpl::GetGlobal() {
  if (!valid_) return nullptr;
  return new ValueImpl(jsc_context_get_global_object(context_.get()), nullptr);
}

bool ContextImpl::Enter() {
  if (!valid_) return false;
  Stack().push_back(this);
  return true;
}

bool ContextImpl::Exit() {
  // Only the innermost entry can exit. An out-of-order exit fails and leaves the stack unchanged.
  if (Stack().empty() || Stack().back().get() != this) return false;
  Stack().pop_back();
  return true;
}

bool ContextImpl::Eval(const CefString& code, CefRefPtr<CefV8Value>& retval,
                       CefRefPtr<CefV8Exception>& exception) {
  retval = nullptr;
  exception = nullptr;
  if (!valid_) return false;
  const std::string source = code.ToString();
  JSCValue* result = jsc_context_evaluate(context_.get(), source.data(),
                                          static_cast<gssize>(source.size()));
  // Any pending exception counts as failure, even when a result came back. It is copied and
  // cleared so it does not surface in later calls.
  if (JSCException* thrown = jsc_context_get_exception(context_.get())) {
    exception = CopyException(thrown);
    jsc_context_clear_exception(context_.get());
    if (result) g_object_unref(result);
    return false;
  }
  retval = ValueImpl::Adopt(result);
  return true;
}

ScopedRunningContext::ScopedRunningContext(CefRefPtr<ContextImpl> context) {
  Stack().push_back(std::move(context));
}

// Pops the top entry, relying on scoped lifetimes to pair each pop with its push.
ScopedRunningContext::~ScopedRunningContext() { Stack().pop_back(); }

}  // namespace renderer
}  // namespace engine

CefRefPtr<CefV8Context> CefV8Context::GetCurrentContext() {
  using engine::renderer::ContextImpl;
  JSCContext* script = ContextImpl::CurrentScriptContext();
  // Only a registered context is reported; a JavaScriptCore context without a ContextImpl yields
  // null.
  return script ? ContextImpl::Find(script) : nullptr;
}
