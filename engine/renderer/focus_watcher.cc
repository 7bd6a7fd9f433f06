#include "focus_watcher.h"

#include "log.h"

namespace engine {
namespace renderer {
namespace {

// Runs in the isolated world with the native reporter as its argument. An element is editable
// when it takes text: a text-entry input or a textarea that is neither read-only nor disabled,
// or content-editable. Focus leaving for nothing shows as a focusout without a related target;
// a move between elements is reported by the focusin that follows its focusout.
constexpr char kWatchScript[] = R"JS(
(function (report) {
  const textTypes = new Set(['text', 'search', 'url', 'tel', 'email', 'password', 'number']);
  function editable(node) {
    if (!(node instanceof HTMLElement)) return false;
    if (node instanceof HTMLTextAreaElement) return !node.readOnly && !node.disabled;
    if (node instanceof HTMLInputElement)
      return textTypes.has(node.type) && !node.readOnly && !node.disabled;
    return node.isContentEditable;
  }
  document.addEventListener('focusin', function (event) {
    if (event.isTrusted) report(true, editable(event.target));
  }, true);
  document.addEventListener('focusout', function (event) {
    if (event.isTrusted && event.relatedTarget === null) report(false, false);
  }, true);
})
)JS";

struct Target {
  FocusWatcher::Changed changed;
  std::uint64_t page_id;
  std::uint64_t frame_id;
};

void Report(gboolean has_node, gboolean editable, Target* target) {
  target->changed(target->page_id, target->frame_id, has_node, editable);
}

void DestroyTarget(gpointer target) { delete static_cast<Target*>(target); }

}  // namespace

FocusWatcher::FocusWatcher(Changed changed)
    : changed_(std::move(changed)), world_(webkit_script_world_new_with_name("quorvane-focus")) {
  g_signal_connect(world_.get(), "window-object-cleared", G_CALLBACK(&WindowObjectCleared), this);
}

FocusWatcher::~FocusWatcher() { g_signal_handlers_disconnect_by_data(world_.get(), this); }

void FocusWatcher::WindowObjectCleared(WebKitScriptWorld* world, WebKitWebPage* page,
                                       WebKitFrame* frame, gpointer self) {
  auto* watcher = static_cast<FocusWatcher*>(self);
  GObjectPtr<JSCContext> context(webkit_frame_get_js_context_for_script_world(frame, world));
  auto* target = new Target{watcher->changed_, webkit_web_page_get_id(page),
                            webkit_frame_get_id(frame)};
  GObjectPtr<JSCValue> report(jsc_value_new_function(context.get(), nullptr, G_CALLBACK(&Report),
                                                     target, &DestroyTarget, G_TYPE_NONE, 2,
                                                     G_TYPE_BOOLEAN, G_TYPE_BOOLEAN));
  GObjectPtr<JSCValue> install(jsc_context_evaluate(context.get(), kWatchScript, -1));
  GObjectPtr<JSCValue> done(
      jsc_value_function_call(install.get(), JSC_TYPE_VALUE, report.get(), G_TYPE_NONE));
  if (JSCException* exception = jsc_context_get_exception(context.get())) {
    Log("focus watching not installed: %s", jsc_exception_get_message(exception));
    jsc_context_clear_exception(context.get());
  }
}

}  // namespace renderer
}  // namespace engine
