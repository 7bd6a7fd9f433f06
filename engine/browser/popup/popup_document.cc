/*
 * Holds the popup's fixed script and the check that a rendered frame belongs to a given menu. The
 * script, run with a menu's JSON, replaces the list's rows, paints the marker band in the menu's
 * serial and answers the measured width. FrameShowsMenu reads that band back from the frame's
 * bottom rows, so frames of an earlier menu, or drawn before this one arrived, are not taken.
 */
#include "popup_document.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {

// Both values are macros so that they can be spliced into the raw script string by literal
// concatenation; the C++ constant and the script's handler name then share one spelling.
#define QUORVANE_POPUP_HANDLER "quorvaneOptionMenu"
#define QUORVANE_MARKER_ROWS "8"
// The band's height appears twice, as this string for the CSS and as kMarkerRows for C++, and the
// assertion keeps them equal.
static_assert(kMarkerRows == 8, "the document's marker band is QUORVANE_MARKER_ROWS tall");

const char kPopupMessageHandler[] = QUORVANE_POPUP_HANDLER;

// The globalThis guard builds the style, list, marker and listeners only on the first run, and
// later runs just call show. show clears the highlight before highlighting menu.selected, so a
// selection of -1, or one that cannot be chosen, leaves nothing highlighted. It measures the
// labels by giving the list max-content width with vertical overflow hidden for a moment, which
// keeps the scrollbar out of the answer.
const char kShowMenuScript[] = R"JS(
if (!globalThis.quorvaneOptionMenu) globalThis.quorvaneOptionMenu = (() => {
  const handler = webkit.messageHandlers.)JS" QUORVANE_POPUP_HANDLER R"JS(;
  const root = document.documentElement;
  const style = document.createElement('style');
  style.textContent = `
    html, body { margin: 0; height: 100%; overflow: hidden; background: #fff; }
    #list {
      box-sizing: border-box; height: calc(100% - )JS" QUORVANE_MARKER_ROWS R"JS(px);
      overflow-x: hidden; overflow-y: auto;
      border: var(--border) solid #7a7a7a; background: #fff; color: #1a1a1a;
      font: var(--font)/var(--row) sans-serif; cursor: default; user-select: none;
    }
    #list.measuring { width: max-content; overflow-y: hidden; }
    .row {
      height: var(--row); padding: 0 var(--padding);
      white-space: pre; overflow: hidden; text-overflow: ellipsis;
    }
    .disabled { color: #9a9a9a; }
    .group { font-weight: bold; color: #1a1a1a; }
    .child { padding-left: calc(2 * var(--padding)); }
    .highlight { background: #2a64c8; color: #fff; }
    #list::-webkit-scrollbar { width: var(--scrollbar); background: #eee; }
    #list::-webkit-scrollbar-thumb {
      background: #a0a0a0; border-radius: calc(var(--scrollbar) / 2);
    }
    #marker {
      position: fixed; left: 0; bottom: 0; width: 100%; height: )JS" QUORVANE_MARKER_ROWS R"JS(px;
    }`;
  (document.head || root).append(style);
  const list = document.createElement('div');
  list.id = 'list';
  const marker = document.createElement('div');
  marker.id = 'marker';
  document.body.append(list, marker);

  let items = [];
  let rows = [];
  let serial = 0;
  let highlight = -1;

  const choosable = i => i >= 0 && i < items.length && items[i].enabled && !items[i].group;
  const rowOf = target => target instanceof Element ? rows.indexOf(target.closest('.row')) : -1;
  function highlightRow(i) {
    if (highlight >= 0) rows[highlight].classList.remove('highlight');
    highlight = choosable(i) ? i : -1;
    if (highlight >= 0) rows[highlight].classList.add('highlight');
  }
  function reveal() {
    if (highlight >= 0) rows[highlight].scrollIntoView({block: 'nearest'});
  }
  // The first option that can be chosen after `from` in steps of `by`, else `from`.
  function next(from, by) {
    for (let i = from + by; i >= 0 && i < items.length; i += by) if (choosable(i)) return i;
    return from;
  }
  function choose(i) {
    if (choosable(i)) handler.postMessage([serial, i]);
  }

  document.addEventListener('keydown', event => {
    switch (event.key) {
      case 'ArrowDown': highlightRow(next(highlight, 1)); break;
      case 'ArrowUp': highlightRow(next(highlight < 0 ? items.length : highlight, -1)); break;
      case 'Home': highlightRow(next(-1, 1)); break;
      case 'End': highlightRow(next(items.length, -1)); break;
      case 'Enter': choose(highlight); break;
      default: return;
    }
    event.preventDefault();
    reveal();
  });
  list.addEventListener('mousemove', event => {
    const i = rowOf(event.target);
    if (choosable(i) && i !== highlight) highlightRow(i);
  });
  list.addEventListener('click', event => {
    if (event.button === 0) choose(rowOf(event.target));
  });
  // The view is sized to the menu after it is laid out: the highlight is shown from the top.
  addEventListener('resize', () => {
    list.scrollTop = 0;
    reveal();
  });

  return {
    show(menu) {
      serial = menu.serial;
      items = menu.items;
      marker.style.background =
          `rgb(${serial >> 16 & 255}, ${serial >> 8 & 255}, ${serial & 255})`;
      for (const name of ['font', 'row', 'padding', 'border', 'scrollbar'])
        root.style.setProperty('--' + name, menu[name] + 'px');
      rows = items.map(item => {
        const row = document.createElement('div');
        row.className = 'row' + (item.group ? ' group' : '') + (item.child ? ' child' : '') +
                        (item.enabled ? '' : ' disabled');
        row.textContent = item.label;
        return row;
      });
      list.textContent = '';
      for (const row of rows) list.append(row);
      highlight = -1;
      highlightRow(menu.selected);
      list.classList.add('measuring');
      const width = Math.ceil(list.getBoundingClientRect().width);
      list.classList.remove('measuring');
      list.scrollTop = 0;
      reveal();
      return [serial, width];
    }
  };
})();
return globalThis.quorvaneOptionMenu.show(JSON.parse(menu));
)JS";

bool FrameShowsMenu(const std::uint8_t* pixels, int width, int height, int serial, double scale) {
  // An empty frame, or a scale that is zero, negative or NaN, is never taken as showing a menu.
  if (width <= 0 || height <= 0 || !(scale > 0)) return false;
  // The rows one view pixel can cover, capped at the band's height, plus one above, and never more
  // than the frame's height. At scale 2 that is 3 rows, at 1.15 ceil gives 2 plus 1, and at 0.25
  // it is 2.
  const int rows = std::min(height, int(std::ceil(std::min(scale, double(kMarkerRows)))) + 1);
  for (int row = height - 1; row >= height - rows; --row) {
    const std::uint8_t* marker = pixels + std::size_t(row) * std::size_t(width) * 4;
    // The frame is blue, green, red, alpha, and the script paints the serial's low byte as blue.
    // Byte 0 is therefore compared with the low byte and byte 2 with bits 16 to 23.
    if (marker[0] == (serial & 255) && marker[1] == (serial >> 8 & 255) &&
        marker[2] == (serial >> 16 & 255)) {
      return true;
    }
  }
  return false;
}

#undef QUORVANE_MARKER_ROWS
#undef QUORVANE_POPUP_HANDLER

}  // namespace engine
