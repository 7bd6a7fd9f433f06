// Scripts every frame of a view gets at document start, where WPE's input handling has gaps.
#pragma once

#include <wpe/webkit.h>

namespace engine {

// A user content manager holding both scripts: a new reference.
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
// - `repeat` of a keyboard event is true for a key pressed again before its release.
WebKitUserContentManager* NewInputContentManager();

}  // namespace engine
