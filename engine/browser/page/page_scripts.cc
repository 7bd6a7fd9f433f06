/*
 * Builds the user content manager that every frame of a view gets, with three scripts injected at
 * document start, each into its own world. The guard script runs in a world of its own. The page
 * script runs in the page's world and patches event getters, click counting, key repeat and
 * console methods. The relay script runs in the relay world, the only world holding the console
 * handler. The page world reaches the relay only through custom events dispatched on window, so
 * the relay script's listeners must be registered before page script logs. The relay's bounds are
 * written into its source as text before injection.
 */
#include "page_scripts.h"

#include <cstring>
#include <string>
#include <utility>

#include "page_notices.h"

namespace engine {
namespace {

// A named world of its own, distinct from kRelayWorld, so the guard never shares globals with the
// relay or the page.
constexpr char kGuardWorld[] = "quorvane-input";

// The spread counts code points, not UTF-16 units: a key of "a", or a single emoji of two units,
// is one and is prevented, while "Enter" (five) passes through. The listener captures on document,
// so it runs before the target's own listeners.
constexpr char kGuardScript[] = R"JS(
(() => {
  const textTypes = new Set(['text', 'search', 'url', 'tel', 'email', 'password', 'number']);
  function takesText(node) {
    if (node instanceof HTMLTextAreaElement) return true;
    if (node instanceof HTMLInputElement) return textTypes.has(node.type);
    return node instanceof HTMLElement && node.isContentEditable;
  }
  document.addEventListener('keypress', event => {
    if (event.isTrusted && [...event.key].length === 1 && takesText(event.composedPath()[0]))
      event.preventDefault();
  }, true);
})();
)JS";

// The original getters are captured before the overrides, so an event never recorded in counts or
// repeats reads its native value. The maps hold events weakly, so they do not keep them alive. A
// trace of the click count: presses at 0 ms (100,100) and 300 ms (102,99) on one button give
// counts 1 and 2, and the second click dispatches a dblclick from a timeout, after that click's
// dispatch ends. A third press at 600 ms counts 3, and no dblclick follows. Keys are tracked by
// code, or by key when code is empty. A window blur clears them, since keyups sent while unfocused
// may never arrive.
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

  // The engine prevents every contextmenu once the page's listeners had it (WebKit's menu, which
  // WPE never shows, would take every later mouse event), from a listener of its own on each
  // node of the event's path. A page that stops the event where none of those runs after it
  // (immediately, or on the window as it is captured) has handled it: the event is prevented
  // once that listener returns.
  const preventDefault = Event.prototype.preventDefault;
  for (const name of ['stopPropagation', 'stopImmediatePropagation']) {
    const stop = Event.prototype[name];
    Event.prototype[name] = {
      [name]() {
        if (this.type === 'contextmenu' &&
            (name === 'stopImmediatePropagation' ||
             (this.currentTarget === window && this.eventPhase === Event.CAPTURING_PHASE)))
          queueMicrotask(() => preventDefault.call(this));
        return stop.call(this);
      }
    }[name];
  }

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

  // The console handler lives in the engine's relay world; a message crosses to it as an event
  // whose detail is the level's digit and the text, a string, which crosses worlds as it is.
  const dispatch = EventTarget.prototype.dispatchEvent;
  const Relay = CustomEvent;
  const post = (level, message) =>
      dispatch.call(window, new Relay('quorvane-console', { detail: level + message }));
  function text(value) {
    try { return typeof value === 'string' ? value : String(value); } catch (e) { return '?'; }
  }
  const levels = { log: 0, info: 0, debug: 0, warn: 1, error: 2 };
  for (const name of Object.keys(levels)) {
    const original = console[name];
    console[name] = function (...values) {
      post(levels[name], values.map(text).join(' '));
      return original.apply(this, values);
    };
  }
  addEventListener('error', event => {
    if (event.isTrusted && event.message) post(2, event.message);
  });
  // A dialog holds the page, and the relay's later turns with it: what was logged before it goes
  // first.
  for (const name of ['alert', 'confirm', 'prompt']) {
    const original = window[name];
    if (typeof original !== 'function') continue;
    window[name] = function (...values) {
      dispatch.call(window, new Relay('quorvane-console-flush'));
      return original.apply(this, values);
    };
  }
})();
)JS";

// What the page sends the host through the engine runs in the engine's relay world, where page
// script cannot reach it, and in bounded amounts: the engine reads every post and every title on
// the host's thread.
// - Console lines relayed from the page world, each cut to MAX_UNITS, are posted at once while
//   fewer than AT_ONCE were posted in the last INTERVAL ms and none wait; beyond that they wait in
//   a queue of at most MAX_QUEUED (the ones that find it full are dropped and counted) and go once
//   every INTERVAL ms, at most MAX_LINES lines and MAX_UNITS UTF-16 units of text a post, or all of
//   them before a dialog. A post is [batch, dropped], the batch as console_batch.h reads it.
// - A title longer than MAX_TITLE units, which is all the host ever sees of one, is cut in the
//   document before the engine sends it on, on a later turn.
constexpr char kRelayScript[] = R"JS(
(() => {
  const handler = webkit.messageHandlers.quorvaneConsole;
  const post = handler.postMessage.bind(handler);
  // The batch crosses as UTF-8 bytes: WebKit cannot hand the engine a string holding characters
  // beyond the BMP (an emoji) as bytes, and as a C string it would end at the first NUL. (This
  // engine's \p{Cs} also matches both halves of a pair, so the encoder mends lone surrogates.)
  const encoder = new TextEncoder();
  let queue = [];
  let dropped = 0;
  let scheduled = false;
  let windowStart = -Infinity;  // since when postedAtOnce lines went at once
  let postedAtOnce = 0;
  function postBatch() {
    let count = 0;
    let units = 0;
    let batch = '';
    while (count < queue.length && count < MAX_LINES &&
           (count === 0 || units + queue[count][1].length <= MAX_UNITS)) {
      const [level, text] = queue[count++];
      units += text.length;
      batch += level + String(text.length) + ':' + text;
    }
    post([encoder.encode(batch), dropped]);
    queue = queue.slice(count);
    dropped = 0;
  }
  function flush() {
    scheduled = false;
    if (queue.length) postBatch();
    if (queue.length) schedule();
  }
  function schedule() {
    if (scheduled) return;
    scheduled = true;
    setTimeout(flush, INTERVAL);
  }
  addEventListener('quorvane-console', event => {
    const detail = event.detail;
    if (typeof detail !== 'string' || !/^[012]/.test(detail)) return;
    // A lone surrogate (also one left by the cut) reaches the host as U+FFFD, which the encoder
    // makes of it: one unit still, as the batch counts.
    const line = [detail[0], detail.slice(1, 1 + MAX_UNITS)];
    const now = performance.now();
    if (now >= windowStart + INTERVAL) {
      windowStart = now;
      postedAtOnce = 0;
    }
    if (!queue.length && postedAtOnce < AT_ONCE) {
      ++postedAtOnce;
      queue.push(line);
      postBatch();
      return;
    }
    if (queue.length >= MAX_QUEUED) {
      ++dropped;
      return;
    }
    queue.push(line);
    schedule();
  }, true);
  addEventListener('quorvane-console-flush', () => {
    while (queue.length) postBatch();
  }, true);

  new MutationObserver(() => {
    if (document.title.length <= MAX_TITLE) return;
    const title = document.querySelector('title');
    if (title) title.textContent = document.title.slice(0, MAX_TITLE);
  }).observe(document, { subtree: true, childList: true, characterData: true });
})();
)JS";

// The relay script with its bounds written in.
std::string RelayScript() {
  // The source is copied, so each call starts from the unreplaced placeholders.
  std::string script = kRelayScript;
  const std::pair<const char*, unsigned> kBounds[] = {
      // A text of kMaxConsoleBytes UTF-8 bytes has at most as many UTF-16 units.
      {"MAX_UNITS", kMaxConsoleBytes},
      {"MAX_LINES", kMaxConsoleLinesPerPost},
      {"AT_ONCE", kConsoleLinesAtOnce},
      {"INTERVAL", kConsolePostIntervalMs},
      {"MAX_QUEUED", kMaxConsoleLinesWaiting},
      {"MAX_TITLE", kMaxTitleUnits}};
  for (const auto& [name, value] : kBounds) {
    // Each search restarts at the front, so every occurrence is replaced, for example
    // "setTimeout(flush, INTERVAL)" becomes "setTimeout(flush, 16)". The loop ends because the
    // digits written in never contain a placeholder name.
    for (std::size_t at = script.find(name); at != std::string::npos; at = script.find(name)) {
      script.replace(at, std::strlen(name), std::to_string(value));
    }
  }
  return script;
}

// A null world injects into the page's main world, where page script shares the patched prototypes
// and console.
void AddScript(WebKitUserContentManager* manager, const char* source, const char* world) {
  WebKitUserScript* script =
      world ? webkit_user_script_new_for_world(source, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world,
                                               nullptr, nullptr)
            : webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr,
                                     nullptr);
  webkit_user_content_manager_add_script(manager, script);
  // Only the reference taken here is dropped; the manager keeps its own.
  webkit_user_script_unref(script);
}

}  // namespace

WebKitUserContentManager* NewPageContentManager() {
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  // The handler is registered only in the relay world, so webkit.messageHandlers has it there and
  // nowhere else. This is why the page script relays through window events instead of posting
  // directly.
  webkit_user_content_manager_register_script_message_handler_in_world(manager, kConsoleHandler,
                                                                        kRelayWorld);
  AddScript(manager, kGuardScript, kGuardWorld);
  // The temporary string outlives the whole call, so the pointer stays valid while the script is
  // made from it.
  AddScript(manager, RelayScript().c_str(), kRelayWorld);
  AddScript(manager, kPageScript, nullptr);
  return manager;
}

}  // namespace engine
