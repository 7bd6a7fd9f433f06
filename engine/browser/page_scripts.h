// Scripts every frame of a view gets at document start, where WPE's input handling and console
// reporting have gaps.
#pragma once

#include <wpe/webkit.h>

namespace engine {

// The script message handler that relays console messages: the page world sees it as
// webkit.messageHandlers.quorvaneConsole, and may post to it what it could also log.
constexpr char kConsoleHandler[] = "quorvaneConsole";

// A user content manager holding the scripts and the console handler: a new reference.
//
// In a script world of the engine's own, which page script cannot see or reach:
// - a trusted `contextmenu` is default-prevented, since WPE shows no context menu and, unless
//   prevented, drops every later mouse event;
// - a trusted `keypress` of a printable key in a text field is default-prevented: text comes only
//   from the host's text input, so a host that forwards both keys and text types once.
//
// In the page's own world, since it changes what page script reads:
// - clicks are counted (a press of the same button within 500 ms and 4 pixels of the last one
//   counts on), `detail` of mouse events gives the count, and a second click is followed by a
//   `dblclick`; WPE counts no clicks itself;
// - `repeat` of a keyboard event is true for a key pressed again before its release;
// - console.log, info, debug, warn and error, and uncaught errors, are relayed to kConsoleHandler
//   as [level, text], level 0 log, 1 warning, 2 error: WebKit reports no console message of an
//   ephemeral session.
WebKitUserContentManager* NewPageContentManager();

}  // namespace engine
