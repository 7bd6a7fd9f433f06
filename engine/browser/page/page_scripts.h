// Scripts every frame of a view gets at document start, where WPE's input handling and console
// reporting have gaps.
#pragma once

#include <wpe/webkit.h>

namespace engine {

// The script message handler that relays console messages, in a script world of the engine's own
// (kRelayWorld): page script cannot post to it. A post is [batch, dropped]: the lines as
// console_batch.h reads them, and how many lines were dropped before them.
constexpr char kConsoleHandler[] = "quorvaneConsole";
constexpr char kRelayWorld[] = "quorvane-relay";
// Bounds of what a page's relay world sends: lines posted at once, one a post, in an interval;
// lines in one post of the lines beyond them, one such post an interval; lines waiting for a post;
// and the units of a title. A page's console then costs the host's thread at most a few hundred
// lines a frame, however fast it logs, and a page that logs a little has every line at once.
constexpr unsigned kConsoleLinesAtOnce = 32;
constexpr unsigned kMaxConsoleLinesPerPost = 256;
constexpr unsigned kConsolePostIntervalMs = 16;
constexpr unsigned kMaxConsoleLinesWaiting = 4096;
constexpr unsigned kMaxTitleUnits = 1000;

// A user content manager holding the scripts and the console handler: a new reference.
//
// In a script world of the engine's own, which page script cannot see or reach, a trusted
// `keypress` of a printable key in a text field is default-prevented: text comes only from the
// host's text input, so a host that forwards both keys and text types once. (Every `contextmenu`
// is prevented by the renderer's watcher, engine/renderer/context_menu_watcher.h.)
//
// In the page's own world, since it changes what page script reads:
// - clicks are counted (a press of the same button within 500 ms and 4 pixels of the last one
//   counts on), `detail` of mouse events gives the count, and a second click is followed by a
//   `dblclick`; WPE counts no clicks itself;
// - a `contextmenu` that a listener stops immediately, or on the window as it is captured, is
//   prevented once that listener returns: none of the watcher's listeners runs after it (see
//   context_menu_watcher.h);
// - `repeat` of a keyboard event is true for a key pressed again before its release;
// - console.log, info, debug, warn and error, and uncaught errors, are relayed to kConsoleHandler
//   through the relay world as [level, text], level 0 log, 1 warning, 2 error, the text cut to
//   kMaxConsoleBytes UTF-16 units, batched and bounded there: WebKit reports no console message of
//   an ephemeral session.
//
// In the relay world, a title longer than kMaxTitleUnits (WebKit hands the host no more of one)
// is cut in the document before WebKit sends it to this process, where it would be read whole.
WebKitUserContentManager* NewPageContentManager();

}  // namespace engine
