#include "focus_watcher.h"

#include <utility>

#include "log.h"

namespace engine {
namespace renderer {
namespace {

// The name of each frame's state function on the isolated world's global object.
constexpr char kStateFunction[] = "quorvaneFocusState";

// Runs in the isolated world with the native `changed` as its argument; returns the frame's state
// function. An element is editable when it takes text: a text-entry input or a textarea that is
// neither read-only nor disabled, or content-editable. The document's focused element is its
// active element, followed into open shadow roots; an active frame element means the focus is in
// that frame, whose own watcher answers for it, and an active body that is not focused means
// there is none. A move between two elements of one shadow root never leaves the root, so every
// open root the focus went through is watched too.
constexpr char kWatchScript[] = R"JS(
(function (changed) {
  const textTypes = new Set(['text', 'search', 'url', 'tel', 'email', 'password', 'number']);
  function editable(node) {
    if (!(node instanceof HTMLElement)) return false;
    if (node instanceof HTMLTextAreaElement) return !node.readOnly && !node.disabled;
    if (node instanceof HTMLInputElement)
      return textTypes.has(node.type) && !node.readOnly && !node.disabled;
    return node.isContentEditable;
  }
  function focused() {
    let element = document.activeElement;
    while (element && element.shadowRoot && element.shadowRoot.activeElement)
      element = element.shadowRoot.activeElement;
    if (!element || element instanceof HTMLIFrameElement || element instanceof HTMLFrameElement)
      return null;
    if ((element === document.body || element === document.documentElement) &&
        !element.matches(':focus'))
      return null;
    return element;
  }
  const watched = new WeakSet();
  function watch(target) {
    if (watched.has(target)) return;
    watched.add(target);
    target.addEventListener('focusin', notice, true);
    target.addEventListener('focusout', notice, true);
  }
  function notice(event) {
    if (!event.isTrusted) return;
    for (const node of event.composedPath()) {
      if (node instanceof ShadowRoot) watch(node);
    }
    changed();
  }
  watch(document);
  let last = null;
  let serial = 0;
  // 0 when no element of this document has the focus; else odd for an editable element, even for
  // another, and a new number for each new element.
  return function () {
    const element = focused();
    if (!element) {
      last = null;
      return 0;
    }
    if (!last || last.deref() !== element) {
      last = new WeakRef(element);
      serial = serial % 0x3fffffff + 1;
    }
    return serial * 2 + (editable(element) ? 1 : 0);
  };
})
)JS";

struct Target {
  FocusWatcher* watcher;
  std::uint64_t page_id;
};

void Report(Target* target) { target->watcher->Recheck(target->page_id); }

void DestroyTarget(gpointer target) { delete static_cast<Target*>(target); }

}  // namespace

FocusWatcher::FocusWatcher(Changed changed)
    : changed_(std::move(changed)),
      world_(webkit_script_world_new_with_name("quorvane-focus")),
      decide_([this] { Decide(); }) {
  g_signal_connect(world_.get(), "window-object-cleared", G_CALLBACK(&WindowObjectCleared), this);
}

FocusWatcher::~FocusWatcher() { g_signal_handlers_disconnect_by_data(world_.get(), this); }

void FocusWatcher::PageGone(std::uint64_t page_id) {
  pages_.erase(page_id);
  undecided_.erase(page_id);
}

void FocusWatcher::WindowObjectCleared(WebKitScriptWorld* world, WebKitWebPage* page,
                                       WebKitFrame* frame, gpointer self) {
  auto* watcher = static_cast<FocusWatcher*>(self);
  const std::uint64_t page_id = webkit_web_page_get_id(page);
  watcher->pages_[page_id].frames.try_emplace(webkit_frame_get_id(frame), frame);
  GObjectPtr<JSCContext> context(webkit_frame_get_js_context_for_script_world(frame, world));
  auto* target = new Target{watcher, page_id};
  GObjectPtr<JSCValue> changed(jsc_value_new_function(
      context.get(), nullptr, G_CALLBACK(&Report), target, &DestroyTarget, G_TYPE_NONE, 0));
  GObjectPtr<JSCValue> install(jsc_context_evaluate(context.get(), kWatchScript, -1));
  GObjectPtr<JSCValue> state(
      jsc_value_function_call(install.get(), JSC_TYPE_VALUE, changed.get(), G_TYPE_NONE));
  if (JSCException* exception = jsc_context_get_exception(context.get())) {
    Log("focus watching not installed: %s", jsc_exception_get_message(exception));
    jsc_context_clear_exception(context.get());
    return;
  }
  jsc_context_set_value(context.get(), kStateFunction, state.get());
  // The frame's old document, and the focus it may have held, are gone.
  watcher->Recheck(page_id);
}

void FocusWatcher::Recheck(std::uint64_t page_id) {
  undecided_.insert(page_id);
  decide_.Schedule();
}

void FocusWatcher::Decide() {
  for (const std::uint64_t page_id : std::exchange(undecided_, {})) {
    auto found = pages_.find(page_id);
    if (found != pages_.end()) Decide(page_id, found->second);
  }
}

void FocusWatcher::Decide(std::uint64_t page_id, Page& page) {
  std::uint64_t holder = 0;
  int state = 0;
  for (auto it = page.frames.begin(); it != page.frames.end();) {
    GObjectPtr<WebKitFrame> frame = it->second.Get();
    if (!frame) {
      it = page.frames.erase(it);
      continue;
    }
    if (const int frame_state = FrameState(frame.get())) {
      holder = it->first;
      state = frame_state;
    }
    ++it;
  }
  if (holder == page.holder && state == page.state) return;
  const std::uint64_t frame_id = holder ? holder : page.holder;
  page.holder = holder;
  page.state = state;
  changed_(page_id, frame_id, state != 0, state % 2 != 0);
}

int FocusWatcher::FrameState(WebKitFrame* frame) {
  GObjectPtr<JSCContext> context(webkit_frame_get_js_context_for_script_world(frame, world_.get()));
  GObjectPtr<JSCValue> state(jsc_context_get_value(context.get(), kStateFunction));
  if (!state || !jsc_value_is_function(state.get())) return 0;
  GObjectPtr<JSCValue> answer(jsc_value_function_call(state.get(), G_TYPE_NONE));
  if (jsc_context_get_exception(context.get())) {
    jsc_context_clear_exception(context.get());
    return 0;
  }
  return answer ? jsc_value_to_int32(answer.get()) : 0;
}

}  // namespace renderer
}  // namespace engine
