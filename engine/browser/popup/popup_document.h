// The popup's document: an empty page that the engine's own script fills with a menu's options.
// Its script is fixed; a menu reaches it only as JSON data (option_menu_data.h).
#pragma once

#include <cstdint>

namespace engine {

// The name of the script message handler through which the document reports a choice: an array
// [serial, index] of the menu shown.
extern const char kPopupMessageHandler[];

// The body of an async function with `menu`, the menu's JSON text, in scope. It lays the menu
// out and answers [serial, width]: the menu's serial and the labels' own width in pixels, borders
// included, scrollbar excluded. In the document, ArrowUp, ArrowDown, Home and End move the
// highlight over the options that can be chosen, the pointer moves it to the option under it,
// and Enter or a left click reports the highlighted or clicked option.
extern const char kShowMenuScript[];

// Below the menu the document keeps a band of kMarkerRows rows (view pixels) that names the menu
// it shows: its serial's low 24 bits as red, green and blue. The popup's view is that much taller
// than the popup; the band is never shown. A frame is of a menu only when it says so: frames drawn
// before the menu reached the document, or kept from an earlier one, never show up. The band is
// 8 rows, 2 device pixels at 0.25. WebKit lays the document out in whole view pixels, so the
// frame's last device rows, up to one view pixel of them (at 1.15, 87 rows show 75 view pixels:
// the last row is blank), may lie below the band.
constexpr int kMarkerRows = 8;

// Whether a frame (packed, blue, green, red, alpha) drawn at `scale` shows menu `serial`: read
// from its last rows, those that one view pixel may leave below the band and the one above.
bool FrameShowsMenu(const std::uint8_t* pixels, int width, int height, int serial, double scale);

}  // namespace engine
