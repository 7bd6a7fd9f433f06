/* Quorvane: a live web page inside a host's own render loop.
 *
 * Call every function from one thread: the first that calls QUORV_Initialize. Calls from any
 * other thread do nothing (QUORV_Initialize returns 0) and are logged on standard error.
 * Frames reach the paint callback on that thread, inside QUORV_Update, as width x height pixels
 * of 4 bytes each (red, green, blue, alpha), rows packed, at the size last set. The buffer is
 * valid only during the callback. The callback may call any function here; QUORV_Shutdown then
 * takes effect once the paint returns, and QUORV_Update does nothing. */
#ifndef QUORVANE_H
#define QUORVANE_H

#include <stdint.h>

#if defined(__GNUC__)
#define QUORV_EXPORT __attribute__((visibility("default")))
#else
#define QUORV_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*QUORV_PaintCallback)(const void* rgba);

/* Starts the engine and one off-screen browser on `url` (UTF-8; NULL loads a blank page).
 * Calls are counted: only the first one starts anything; later ones only add to the count.
 * Returns the count of starts not yet matched by QUORV_Shutdown. */
QUORV_EXPORT int32_t QUORV_Initialize(const char* url, QUORV_PaintCallback paint, int32_t width,
                                      int32_t height);

/* Matches one QUORV_Initialize; the last one stops the engine. Extra calls do nothing. */
QUORV_EXPORT void QUORV_Shutdown(void);

/* Does the engine work that is ready, paints included, without blocking. Call once per frame. */
QUORV_EXPORT void QUORV_Update(void);

/* Loads `url` (UTF-8) in the browser. Does nothing when no browser is running. */
QUORV_EXPORT void QUORV_LoadURL(const char* url);

/* Changes the view size. Frames come only at exactly this size, and none while it is empty
 * or larger than 8192 on a side; a frame at a paintable size always follows, even an unchanged
 * one. Does nothing when no browser is running. */
QUORV_EXPORT void QUORV_SetViewport(int32_t width, int32_t height);

/* ---- Interactive pages -------------------------------------------------------------------
 *
 * Input from the host's own event loop. Coordinates are view pixels of the size last set, origin
 * top-left; a point outside the view reaches the page as a pointer outside it. Every call does
 * nothing while no browser runs. Modifiers are any QUORV_MOD_* bits; others are ignored.
 * A <select>'s options show in the frames, over the page; while they do, the pointer and keys
 * go to them, and Escape or a press outside closes them. */

enum { QUORV_MOD_SHIFT = 1, QUORV_MOD_CONTROL = 2, QUORV_MOD_ALT = 4, QUORV_MOD_META = 8 };
enum { QUORV_BUTTON_LEFT = 1, QUORV_BUTTON_MIDDLE = 2, QUORV_BUTTON_RIGHT = 3 };

/* The pointer moved: mousemove, pointer events and :hover. */
QUORV_EXPORT void QUORV_MouseMove(int32_t x, int32_t y, uint32_t modifiers);

/* A button went down (pressed != 0) or up. A second press of the same button within 500 ms and
 * 4 pixels of the last gives detail 2 and a dblclick. Other button numbers are ignored. */
QUORV_EXPORT void QUORV_MouseButton(int32_t x, int32_t y, int32_t button, int32_t pressed,
                                    uint32_t modifiers);

/* Scrolls by pixels, with the page's sign: positive delta_y scrolls towards the end of the page.
 * A delta that is not finite is ignored. */
QUORV_EXPORT void QUORV_MouseWheel(int32_t x, int32_t y, double delta_x, double delta_y,
                                   uint32_t modifiers);

/* The pointer left the view: mouseout and mouseleave, and :hover clears. */
QUORV_EXPORT void QUORV_MouseLeave(void);

/* A key went down (pressed != 0) or up. `key` is a KeyboardEvent.key value ("a", "A", "Enter",
 * "ArrowLeft", "F5", " "), `code` a KeyboardEvent.code value ("KeyA", "Enter") or NULL. A key
 * named by a single character reaches the page as that key; a name the library does not know
 * reaches it as "Unidentified". A NULL, empty or invalid UTF-8 `key` is ignored.
 * Printable keys insert no text: text comes only from QUORV_TextInput, so a host that forwards
 * both its key and its text events (as SDL, GLFW and Godot deliver them) types once. */
QUORV_EXPORT void QUORV_KeyEvent(const char* key, const char* code, int32_t pressed,
                                 uint32_t modifiers);

/* Inserts UTF-8 text into the focused field, with beforeinput and input events carrying it.
 * NULL, empty or invalid UTF-8 text is ignored. */
QUORV_EXPORT void QUORV_TextInput(const char* text);

/* The view starts focused. 0 blurs the page's window (blur fires, the caret stops); 1 restores. */
QUORV_EXPORT void QUORV_SetFocus(int32_t focused);

#ifdef __cplusplus
}
#endif

#endif
