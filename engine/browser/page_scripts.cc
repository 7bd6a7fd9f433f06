/*
 * Builds a page's content manager: it registers the console message handler and injects two
 * scripts into every frame at document start. One script runs in a separate world, the other in
 * the page's own world. The separate-world script cancels trusted context menus and trusted
 * one-character key presses aimed at text fields. The page-world script overrides click counts and
 * key repeat flags with its own tracking, fires a dblclick after a second click, and forwards
 * console calls and errors through the message handler.
 */
#include "page_scripts.h"

namespace engine {
namespace {

constexpr char kGuardWorld[] = "quorvane-input";

// Spreading event.key counts code points, so one-character keys such as "a" are cancelled in a
// text-taking element, while named keys such as "Enter" pass. composedPath()[0] reaches the target
// inside shadow roots.
constexpr char kGuardScript[] = R"JS(
(() => {
  const textTypes = new Set(['text', 'search', 'url', 'tel', 'email', 'password', 'number']);
  function takesText(node) {
    if (node instanceof HTMLTextAreaElement) return true;
    if (node instanceof HTMLInputElement) return textTypes.has(node.type);
    return node instanceof HTMLElement && node.isContentEditable;
  }
  document.addEventListener('contextmenu', event => {
    if (event.isTrusted) event.preventDefault();
  }, true);
  document.addEventListener('keypress', event => {
    if (event.isTrusted && [...event.key].length === 1 && takesText(event.composedPath()[0]))
      event.preventDefault();
  }, true);
})();
)JS";

// A mousedown continues the last press's count when the button matches and it lands within 500 ms
// and 4 px on each axis, so presses at 0, 300 and 700 ms count 1, 2 and 3. The detail getter
// serves that count on the press and on its mouseup, click and auxclick. A click whose count is
// exactly 2 dispatches a dblclick on a later task. A keydown for a key already held, and the
// keypress after it, report repeat as true; a window blur forgets all held keys.
constexpr char kPageScript[] = R"JS(
(() => {
  const counts = new WeakMap();
  const repeats = new WeakSet();
  const detail = Object.getOwnPropertyDescriptor(UIEvent.prototype, 'detail').get;
  const repeat = Object.getOwnPropertyDescriptor(KeyboardEvent.prototype, 'repeat').get;
  Object.defineProperty(UIEvent.prototype, 'detail', {
    configurable: true, enumerable: true,
    get() { return counts.has(this) ? counts.get(this) : detail.call(this); }
  });
  Object.defineProperty(KeyboardEvent.prototype, 'repeat', {
    configurable: true, enumerable: true,
    get() { return repeats.has(this) || repeat.call(this); }
  });

  let press = null;  // the last press: button, where, when, its count
  addEventListener('mousedown', event => {
    if (!event.isTrusted) return;
    const again = press && press.button === event.button &&
        event.timeStamp - press.time <= 500 &&
        Math.abs(event.screenX - press.x) <= 4 && Math.abs(event.screenY - press.y) <= 4;
    press = { button: event.button, x: event.screenX, y: event.screenY, time: event.timeStamp,
              count: again ? press.count + 1 : 1 };
    counts.set(event, press.count);
  }, true);
  for (const type of ['mouseup', 'click', 'auxclick']) {
    addEventListener(type, event => {
      if (event.isTrusted && press && press.button === event.button) counts.set(event, press.count);
    }, true);
  }
  addEventListener('click', event => {
    if (!event.isTrusted || counts.get(event) !== 2) return;
    const target = event.composedPath()[0];
    const init = {
      bubbles: true, cancelable: true, composed: true, view: window, detail: 2,
      screenX: event.screenX, screenY: event.screenY, clientX: event.clientX,
      clientY: event.clientY, button: event.button, buttons: event.buttons,
      ctrlKey: event.ctrlKey, shiftKey: event.shiftKey, altKey: event.altKey,
      metaKey: event.metaKey
    };
    setTimeout(() => target.dispatchEvent(new MouseEvent('dblclick', init)));
  }, true);

  const down = new Set();
  let lastRepeated = false;
  addEventListener('keydown', event => {
    if (!event.isTrusted) return;
    const key = event.code || event.key;
    lastRepeated = down.has(key);
    if (lastRepeated) repeats.add(event); else down.add(key);
  }, true);
  addEventListener('keypress', event => {
    if (event.isTrusted && lastRepeated) repeats.add(event);
  }, true);
  addEventListener('keyup', event => {
    if (event.isTrusted) down.delete(event.code || event.key);
  }, true);
  addEventListener('blur', event => { if (event.target === window) down.clear(); });

  const relay = window.webkit && webkit.messageHandlers && webkit.messageHandlers.quorvaneConsole;
  if (!relay) return;
  const post = relay.postMessage.bind(relay);
  function text(value) {
    try { return typeof value === 'string' ? value : String(value); } catch (e) { return '?'; }
  }
  const levels = { log: 0, info: 0, debug: 0, warn: 1, error: 2 };
  for (const name of Object.keys(levels)) {
    const original = console[name];
    console[name] = function (...values) {
      post([levels[name], values.map(text).join(' ')]);
      return original.apply(this, values);
    };
  }
  addEventListener('error', event => {
    if (event.isTrusted && event.message) post([2, event.message]);
  });
})();
)JS";

void AddScript(WebKitUserContentManager* manager, const char* source, const char* world) {
  // A null world puts the script in the page's own world, where it shares globals with page code.
  WebKitUserScript* script =
      world ? webkit_user_script_new_for_world(source, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world,
                                               nullptr, nullptr)
            : webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr,
                                     nullptr);
  webkit_user_content_manager_add_script(manager, script);
  // The manager holds its own reference, so this one is released.
  webkit_user_script_unref(script);
}

}  // namespace

WebKitUserContentManager* NewPageContentManager() {
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  // Registered before any page loads, so the page script's single lookup at document start finds
  // the relay; without it, that script skips console forwarding.
  webkit_user_content_manager_register_script_message_handler(manager, kConsoleHandler);
  AddScript(manager, kGuardScript, kGuardWorld);
  AddScript(manager, kPageScript, nullptr);
  return manager;
}

}  // namespace engine
