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

#ifdef __cplusplus
}
#endif

#endif
