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
 * Returns the count of starts not yet matched by QUORV_Shutdown, or 0 when nothing started:
 * the engine's backend or the renderer module (lib/quorvane/ beside the library) cannot be
 * loaded, which a line on standard error says. */
QUORV_EXPORT int32_t QUORV_Initialize(const char* url, QUORV_PaintCallback paint, int32_t width,
                                      int32_t height);

/* Matches one QUORV_Initialize; the last one stops the engine. Extra calls do nothing. */
QUORV_EXPORT void QUORV_Shutdown(void);

/* Does the engine work that is ready, paints included, without blocking. Call once per frame. */
QUORV_EXPORT void QUORV_Update(void);

/* Loads `url` (UTF-8) in the browser. Does nothing when no browser is running.
 * A response to save rather than show (Content-Disposition: attachment, a type the engine cannot
 * show, a link with "download"), whether this load, a frame or a page script asked for it, is a
 * download: saved only with QUORV_SetOption("download-directory"), see "Downloads" below. */
QUORV_EXPORT void QUORV_LoadURL(const char* url);

/* Changes the view size. Frames come only at exactly this size, and none while it is empty
 * or larger than 8192 on a side; a frame at a paintable size always follows, even an unchanged
 * one. Does nothing when no browser is running. */
QUORV_EXPORT void QUORV_SetViewport(int32_t width, int32_t height);

/* ---- Interactive pages -------------------------------------------------------------------
 *
 * Input from the host's own event loop. Coordinates are view pixels of the size last set, origin
 * top-left; a point outside the view reaches the page as a pointer outside it on the same side,
 * however far off (positions are held within about a million device pixels of the origin). Every
 * call does nothing while no browser runs. Modifiers are any QUORV_MOD_* bits; others are ignored.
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
 * NULL, empty or invalid UTF-8 text is ignored. Text given while no field has the focus waits
 * 500 ms from its own arrival for one (a click on a field reaches the page before the field takes
 * the focus), then is dropped: typing with no field focused never lands in a later one. */
QUORV_EXPORT void QUORV_TextInput(const char* text);

/* The view starts focused. 0 blurs the page's window (blur fires, the caret stops); 1 restores. */
QUORV_EXPORT void QUORV_SetFocus(int32_t focused);

/* ---- Talking to the page ------------------------------------------------------------------
 *
 * Callbacks run on the host's thread, inside QUORV_Update, with the `user` pointer given when
 * they were set; their strings are UTF-8, valid during the call. A callback may call any QUORV_
 * function, QUORV_Shutdown included. The QUORV_Set...Callback calls work at any time, before the
 * first start too, and stay in force across restarts until replaced (NULL removes). The other
 * calls do nothing without a browser. */

/* A page script's cefQuery({request, persistent, onSuccess, onFailure}), from any frame. `query`
 * is unique in the process, from 1. `request` is untrusted text from the page. A request holding
 * a NUL character fails at once in the page (error 400, "Request contains a NUL character") and
 * never arrives here; one over 16 MiB fails at once with 413, "Request too large". At most 1024
 * queries are pending at once (a cancelled one counts until its QUORV_EVENT_QUERY_CANCELED was
 * delivered): a page's next one fails at once with 429, "Too many pending queries". Without a
 * callback, queries stay pending. Beyond 1 MiB of requests in one update, a request of 64 KiB or
 * more is read off this thread and arrives in a later QUORV_Update; queries arrive in the order
 * the page sent them. */
typedef void (*QUORV_QueryCallback)(int64_t query, const char* request, int32_t persistent,
                                    void* user);
QUORV_EXPORT void QUORV_SetQueryCallback(QUORV_QueryCallback callback, void* user);

/* Runs the query's onSuccess(response) (NULL is ""). A non-persistent query ends with its answer;
 * a persistent one takes any number of successes and ends with a failure or a cancel. Answers to
 * unknown, ended or cancelled queries do nothing. A response over 16 MiB ends the query with
 * onFailure(413, "Response too large"). */
QUORV_EXPORT void QUORV_QuerySuccess(int64_t query, const char* response);
/* Runs the query's onFailure(error_code, error_message) (NULL is "") and ends it. */
QUORV_EXPORT void QUORV_QueryFailure(int64_t query, int32_t error_code, const char* error_message);

/* Who sent a pending query, so that a host can answer its own page and refuse an ad's frame:
 * the origin of the frame whose script called cefQuery, "scheme://host[:port]" as the engine
 * serializes it ("http://127.0.0.1:8080"), or "null" for an opaque origin (a sandboxed frame, a
 * data: document, about:blank opened by either) and for a local file (the engine keeps each
 * file: document an origin of its own, told as "null": a host of local pages tells its own by
 * QUORV_QueryFromMainFrame). The renderer reads it from the engine's own record of the frame,
 * which page script cannot change (not even by redefining window.origin), and the library
 * checks its form. NULL for a query that is unknown or has ended; the pointer stays valid until
 * the query ends (a failure, a success of a query that is not persistent, a cancel, the page's
 * navigation, QUORV_Shutdown): keep a copy to use it later. */
QUORV_EXPORT const char* QUORV_QueryOrigin(int64_t query);
/* 1 when the query came from the page's main frame, 0 from a sub-frame, -1 for an unknown or
 * ended query. */
QUORV_EXPORT int32_t QUORV_QueryFromMainFrame(int64_t query);

enum {
  QUORV_EVENT_LOAD_STARTED = 1,   /* value 0, text: URL */
  QUORV_EVENT_LOAD_FINISHED,      /* value: HTTP status or 0, text: URL */
  QUORV_EVENT_LOAD_FAILED,        /* value: a QUORV_LOAD_FAILED_* kind, text: the engine's
                                     message, or the refused address for a load outside
                                     "allowed-origins" (a load given up for another is not
                                     reported) */
  QUORV_EVENT_URL_CHANGED,        /* text: URL (pushState included); while a load is under way,
                                     only the address it ends on */
  QUORV_EVENT_TITLE_CHANGED,      /* text: title, at most 1000 characters (a longer one is cut in
                                     the page itself, before it leaves it) */
  QUORV_EVENT_FOCUS_EDITABLE,     /* value 1 or 0: focus moved to or from an element that takes
                                     text; open the host's text input on 1 */
  QUORV_EVENT_CURSOR,             /* text: "default", "pointer" or "text", from what lies under
                                     the pointer (links, editable text); no other cursors */
  QUORV_EVENT_CONSOLE,            /* value: 0 log, 1 warning, 2 error; text: message (cut to
                                     64 KiB), from every frame; beyond 32 in 16 ms they come at
                                     most 256 every 16 ms, and beyond 4096 waiting in the page the
                                     newer ones are dropped (a line on standard error says so) */
  QUORV_EVENT_QUERY_CANCELED,     /* value: query; the page cancelled it, navigated, removed its
                                     frame or lost its renderer */
  QUORV_EVENT_SCRIPT_RESULT,      /* value: script id, text: JSON of the completion value */
  QUORV_EVENT_SCRIPT_ERROR,       /* value: script id, text: message */
  QUORV_EVENT_DIALOG,             /* value: 1 alert, 2 confirm (a page's question before it
                                     unloads too), 3 prompt; text: message (cut to 64 KiB) */
  QUORV_EVENT_NEW_WINDOW,         /* value: 1 followed (the view loads the URL), 0 not; text:
                                     URL the page asked a new window for (see below) */
  QUORV_EVENT_RENDERER_GONE,      /* value: 1 crashed (or killed), 2 out of memory, 3 ended by the
                                     library (it stopped responding) */
  QUORV_EVENT_PERMISSION,         /* value 0, text: what a frame of the page asked for, which was
                                     denied (see below) */
  QUORV_EVENT_HISTORY,            /* value: 1 if the view can go back, plus 2 if it can go
                                     forward; sent whenever either changes */
  QUORV_EVENT_CARET,              /* text: "x y width height" of the focused field's caret in
                                     view pixels (see Composition input) */
  QUORV_EVENT_FILE_CHOOSER,       /* value: 1 if several files may be chosen; text: the file
                                     input's accept attribute as written, "" when absent (see
                                     QUORV_ViewAnswerFileChooser) */
  QUORV_EVENT_DOWNLOAD,           /* value: download id; text: URL */
  QUORV_EVENT_DOWNLOAD_FINISHED,  /* value: download id; text: the saved path */
  QUORV_EVENT_DOWNLOAD_FAILED,    /* value: download id; text: the reason */
  QUORV_EVENT_CONTEXT_MENU        /* text: JSON of where and over what (see Context menus) */
};
/* Permissions: every permission a page or one of its frames asks for is denied at once (the
 * page's own error path runs, as getCurrentPosition's error callback with PERMISSION_DENIED) and
 * reported as QUORV_EVENT_PERMISSION, whose text names it: "geolocation", "notifications",
 * "camera", "microphone", "media" (camera and microphone at once), "screen", "device-info"
 * (listing the media devices), "media-keys" (encrypted media), "storage-access",
 * "media-plugins" (the engine asking to install a missing codec), or "other". The engine here
 * (WPE WebKit 2.38) answers Notification.requestPermission() with "denied" by itself, without
 * asking, and has no camera, microphone or pointer lock to ask for. */
/* New windows: the view shows everything, so a page's request for a new window (window.open, a
 * link or form with a target) is either followed by loading its URL in the view or refused, and
 * QUORV_EVENT_NEW_WINDOW reports it either way. Only the main frame's own requests are followed,
 * and only to an http or https URL or one of the scheme of the page shown: its window.open, and
 * the links and forms of its document that a click or submit event activates (a real click or a
 * script's). Never followed: a sub-frame's request, with or without a click in it (an ad frame
 * cannot take over the view); a link outside the document (a detached anchor clicked by
 * script); a form sent with submit(), which fires no submit event; document.open with three
 * arguments; a javascript: URL. */
/* Downloads: a response the view cannot show (Content-Disposition: attachment, a type the engine
 * does not display) and a link with a "download" attribute (to the page's own origin or a data:
 * address; the attribute's value names the file when the server names none) become a download of
 * the view they came from, in any frame: QUORV_EVENT_DOWNLOAD (value: a download id, unique in
 * the process; text: the URL), then exactly one QUORV_EVENT_DOWNLOAD_FINISHED (text: the saved
 * path) or QUORV_EVENT_DOWNLOAD_FAILED (text: the reason) with the same id. A navigation that
 * turns into a download is no failed load: its QUORV_EVENT_LOAD_STARTED is followed by
 * QUORV_EVENT_DOWNLOAD and by no other load event, and the view stays on its page. Without
 * QUORV_SetOption("download-directory") every download is refused: DOWNLOAD, then FAILED with
 * the text "downloads are off", and nothing is written anywhere. With it, the file is saved in
 * that directory and nowhere else, whatever name the page or its server suggests: only a plain
 * name is kept (the part after any '/' or '\'; control and invisible formatting characters
 * become '_'; leading dots and surrounding spaces go; at most 200 bytes, keeping a short
 * extension; "download" when nothing is left), made unique as "name.ext", "name (1).ext", ...,
 * so that no file is ever replaced and no symbolic link followed. While it downloads, the engine
 * writes to the saved name plus ".wkdownload" and keeps an empty file at the saved name. At most
 * 8 downloads run at once in the engine: a later one fails at once ("too many downloads in
 * progress (at most 8)"). A failed or cancelled download leaves no file; one whose connection
 * ends before the length its server announced fails too. QUORV_DestroyView and the final
 * QUORV_Shutdown cancel the downloads of the views they end, unannounced (no event of those
 * views comes any more). */
/* Page events arrive in order. Each load's events carry that load's own URL, also when the host
 * has asked for the next one meanwhile. Between two pumps, what a page can repeat without end is
 * bounded, so that a host that pumps seldom keeps its memory: beyond 4096 console messages (or
 * 8 MiB of them), 64 new-window requests, 64 permission requests and 64 download starts waiting,
 * further ones are dropped (a dropped download is cancelled, and nothing more is told of it),
 * with a line on standard error that counts them; of the address, the title, the
 * cursor and the focus notices only the newest waits (an older one still arrives when a load, a
 * query or a script result came after it). Script results, dialogs, loads, query cancellations and a renderer gone are never
 * dropped. */
/* QUORV_EVENT_LOAD_FAILED's value. */
enum {
  QUORV_LOAD_FAILED_NAME = 1,     /* the host name was not resolved */
  QUORV_LOAD_FAILED_CONNECTION,   /* the connection failed: refused, reset, closed without an
                                     answer, timed out, unreachable */
  QUORV_LOAD_FAILED_TLS,          /* the TLS handshake or the certificate */
  QUORV_LOAD_FAILED_BLOCKED,      /* the engine refuses the address: a blocked port (such as 9 or
                                     X11's 6000; the view then shows about:blank), another of
                                     its policies (an address it cannot show), or an address
                                     outside QUORV_SetOption("allowed-origins") */
  QUORV_LOAD_FAILED_CANCELLED,    /* the load was cancelled (a load replaced by another or
                                     stopped by its page is not reported at all) */
  QUORV_LOAD_FAILED_OTHER         /* anything else (a missing file, a broken response) */
};
typedef void (*QUORV_EventCallback)(int32_t event, int64_t value, const char* text, void* user);
QUORV_EXPORT void QUORV_SetEventCallback(QUORV_EventCallback callback, void* user);

/* Runs `script` (UTF-8) in the main frame and returns its id (from 1; 0 when no browser runs or
 * the script is NULL or not UTF-8). The script runs as a script of the page's own, in the page's
 * world: its top-level declarations stay, as a <script>'s do, and the page can observe what the
 * script touches (the getters it reads, the functions it calls, the toJSON of its result, the
 * constructor of a promise it returns). The page never sees the script's text and cannot change
 * how it is run, awaited or turned into JSON: replacing eval, JSON.stringify or
 * Promise.prototype.then changes nothing. Exactly one event follows per id:
 * QUORV_EVENT_SCRIPT_RESULT with the JSON of the completion value (the last statement's, as
 * "1; 2" gives 2; undefined gives "null"; a promise is awaited), or QUORV_EVENT_SCRIPT_ERROR with
 * a message: the exception or rejection ("Error: text"); a value JSON cannot represent (a
 * function, a symbol, a bigint, a DOM node, a cyclic object), saying which; a result or message
 * over 16 MiB, or a script over 16 MiB; "the page navigated away before the script finished"
 * when the main frame loads another document first (the script may have run); "the page's
 * renderer went away before the script finished". A promise that never settles ends only in one
 * of those two ways. QUORV_Shutdown ends pending scripts without an event. */
QUORV_EXPORT int64_t QUORV_EvaluateScript(const char* script);

/* With an event callback set, alert, confirm, prompt and a page's question before it unloads
 * raise QUORV_EVENT_DIALOG and the page's script waits for this answer: `accept` for confirm,
 * and a prompt returns `text` (NULL or invalid UTF-8 is "") when accepted, null otherwise.
 * QUORV_LoadURL, a renderer crash and QUORV_Shutdown close an open dialog unanswered. Without an
 * event callback the defaults apply: alert returns, confirm is false, prompt is null. One dialog
 * is open at a time; an answer with none open does nothing. */
QUORV_EXPORT void QUORV_AnswerDialog(int32_t accept, const char* text);

/* ---- Frames for real hosts ------------------------------------------------------------------
 *
 * QUORV_SetFrameCallback, QUORV_SetBackgroundColor and QUORV_SetScale work at any time, before the
 * first start too, and stay in force across restarts until changed. */

typedef struct QUORV_Frame {
  const uint8_t* pixels;          /* RGBA, rows of `stride` bytes; valid during the call */
  int32_t width, height, stride;  /* in device pixels */
  int32_t dirty_x, dirty_y, dirty_width, dirty_height;  /* what changed since the last frame */
  int32_t premultiplied;          /* 1: colour is premultiplied by alpha (always) */
} QUORV_Frame;
typedef void (*QUORV_FrameCallback)(const QUORV_Frame* frame, void* user);

/* Called inside QUORV_Update, after the paint callback (if any), for every frame in which
 * something changed, with the frame's real size. The dirty rectangle is the exact bounding box of
 * the pixels that differ from the previous frame handed to this callback: the whole frame for the
 * first one and after a change of size or scale. A frame with no change is not delivered.
 * NULL removes the callback; setting one starts afresh with a whole frame. */
QUORV_EXPORT void QUORV_SetFrameCallback(QUORV_FrameCallback callback, void* user);

/* 0xRRGGBBAA; default opaque white. With alpha below 255 the view's own background is that
 * colour, and a page that leaves its background transparent shows through: frames then carry
 * real alpha, colour premultiplied (blend them with GL_ONE, GL_ONE_MINUS_SRC_ALPHA). Opaque pages
 * keep alpha 255. */
QUORV_EXPORT void QUORV_SetBackgroundColor(uint32_t rgba);

/* Device pixels per view pixel, for HiDPI displays: devicePixelRatio in the page is
 * (float)scale, and input coordinates stay in view pixels. Frames are
 * (int)((float)width * (float)scale) by (int)((float)height * (float)scale): the product in single
 * precision, truncated, as WebKit sizes its buffers (100 at 1.15 gives 115, where double precision
 * gives 114). Clamped to 0.25..4; NaN is ignored. While the scale is not 1, the paint callback of
 * QUORV_Initialize receives no frames (it could not know their size): use the frame callback. */
QUORV_EXPORT void QUORV_SetScale(double scale);

/* Options for every later start, set while no browser runs (before QUORV_Initialize or after the
 * final QUORV_Shutdown; "audio-format" at any time). Returns 1 when accepted; 0 while a browser
 * runs, for a NULL, unknown name, or an invalid value (values are UTF-8 without control
 * characters):
 *   "profile-directory"  a directory, created if missing, keeping cookies, localStorage,
 *                        IndexedDB and the cache across runs ("" for none: all ephemeral, the
 *                        default). A directory another process uses is not shared: the engine
 *                        then runs ephemeral, with a line on standard error, as it does when
 *                        the directory's lock file, quorvane.lock, is a symbolic link. A restart
 *                        from inside a callback keeps the profile.
 *   "frame-rate"         1 to 60; wins over QUORVANE_FRAME_RATE.
 *   "user-agent"         the user agent string.
 *   "renderer-memory-limit"  MiB a web process may use, 64 or more (default 2048); past it the
 *                        process is ended (QUORV_EVENT_RENDERER_GONE, value 2) and the page is
 *                        reloaded as after a crash.
 *   "sandbox"            "auto" (default): web processes run in WebKit's bubblewrap sandbox
 *                        where it works here (bwrap is tried once at each start), without it
 *                        otherwise, with a line on standard error; "require": without the sandbox
 *                        QUORV_Initialize returns 0 and nothing starts; "off": never. WebKit
 *                        2.38 leaves the sandbox off in a container with /.dockerenv (README,
 *                        "Untrusted pages").
 *   "inspector-address"  "HOST:PORT" where WebKit's remote inspector is served over HTTP: open
 *                        http://HOST:PORT/ in any browser for a list of the pages of every view,
 *                        each with a link to the inspector; "" (the default): none. Taken only
 *                        before the first QUORV_Initialize in the process (WebKit reads it once,
 *                        at its start); refused afterwards, with a line on standard error. The
 *                        inspector has no authentication: whoever reaches the address can read
 *                        and run anything in the pages, so only loopback addresses are taken
 *                        (127.0.0.0/8, "localhost", which becomes 127.0.0.1, and ::1, bare or as
 *                        "[::1]:9226") with a port from 1 to 65535; anything else is refused.
 *                        While it is set, every view has the engine's developer extras on. The
 *                        server runs on the engine's own loop, on the host's thread: it answers
 *                        only while the host calls QUORV_Update.
 *   "download-directory" an existing directory, as an absolute path, where pages' downloads are
 *                        saved (see "Downloads" under the page events); "" (the default):
 *                        downloads are off, every one is refused and nothing is written. Works
 *                        with the sandbox: WebKit's network process, which is not in it, writes
 *                        the files.
 *   "javascript-jit"     "1" (default) or "0": web processes run JavaScript with none of
 *                        JavaScriptCore's JIT tiers (slower, and out of reach of most engine
 *                        exploits). The engine sets JSC_useJIT=false in the process environment
 *                        at that start, for its web processes to inherit; a later start with "1"
 *                        puts back the host's own value.
 *   "allowed-origins"    where the main frame may go: origins ("https://example.org",
 *                        "http://127.0.0.1:8080", scheme://host[:port] without a path; default
 *                        ports match, as do host names in any case) and bare schemes ("file:",
 *                        "app:"), separated by spaces. When not empty, a main-frame navigation
 *                        anywhere else (a link, a script, a form, a redirect, a new window the
 *                        view follows, QUORV_LoadURL and QUORV_Initialize's URL too) is refused:
 *                        QUORV_EVENT_LOAD_FAILED with QUORV_LOAD_FAILED_BLOCKED and the refused
 *                        address as text, and the view stays on its page (its request may
 *                        already have reached the server; the document never shows).
 *                        about:blank is always allowed. Sub-frames and the page's own requests
 *                        (images, scripts, fetch) are not restricted. "" (the default): no
 *                        restriction. A list with anything else in it is refused (0).
 *   "view-processes"     where created views run (see Several views): "shared" (default), in the
 *                        main view's web process (about 13 MB a view); "separate", each in a web
 *                        process of its own (about 150 MB a view; a page that crashes or hangs
 *                        its process takes only its own view with it).
 *   "audio-format"       "RATE/CHANNELS", the format of the page's mixed sound (see Page audio):
 *                        decimal digits only, a rate from 8000 to 192000 Hz and 1 or 2 channels;
 *                        "48000/2" by default. Set at any time, it applies at once: sound not
 *                        mixed yet is dropped. */
QUORV_EXPORT int32_t QUORV_SetOption(const char* name, const char* value);

/* ---- Page audio --------------------------------------------------------------------------
 *
 * The page's sound (<audio>, <video>, Web Audio) comes to the host instead of the system's audio
 * device, mixed into one stream at the format the host chose: play it with the host's own audio.
 * Sounds that play at once (music and a click) are added together, each brought to the format
 * (resampled; mono on both sides, or the channels' mean for mono), sums clamped to 16 bits. */

/* `frames` frames of `channels` interleaved signed 16-bit samples at `sample_rate` Hz; rate and
 * channels are always those of QUORV_SetOption("audio-format"), 48000 and 2 unless set. `samples`
 * is valid during the call. Packets follow one another without gaps or overlaps: each continues
 * the stream where the one before ended. They come while a sound plays, and while one plays the
 * stream carries silence where nothing is to be heard (a sound whose next part is late by more
 * than a second is heard from where the stream has got to, after silence); once every sound has
 * ended, no packet comes until one plays again. A running AudioContext plays until it is
 * suspended or closed, silent or not. The stream waits for every sound that plays, so that
 * sounds which reach the host at different moments still line up. Sound usually comes some 30 to
 * 50 ms after the page plays it; a sound that starts on a page that neither animates nor plays
 * anything else may come up to half a second late, at once.
 * The callback runs on the host's thread, inside QUORV_Update, with the `user` pointer given
 * here, and may call any QUORV_ function, QUORV_Shutdown included. Sound waits for the host at
 * most about a second: a host that stalls loses the oldest rather than growing its memory. */
typedef void (*QUORV_AudioCallback)(const int16_t* samples, int32_t frames, int32_t channels,
                                    int32_t sample_rate, void* user);
/* Works at any time, before the first start too, and stays in force across restarts until
 * replaced. NULL removes the callback and drops what waits for it. Without a callback the page's
 * sound is discarded: it never reaches the system's audio device either. This is the main view's
 * callback; with several views, QUORV_ViewSetAudioCallback tells whose sound it hears. */
QUORV_EXPORT void QUORV_SetAudioCallback(QUORV_AudioCallback callback, void* user);

/* ---- Several views ---------------------------------------------------------------------------
 *
 * Beside the main view (the one QUORV_Initialize made) a host may show more pages at once: a HUD,
 * a menu, a screen in the scene. Views are named by ids: from 1, never reused in the process (a
 * restart's main view gets a new one too); 0 is "none". A call with an id that is unknown, gone or
 * 0 does nothing (a value-returning call returns 0). The calls without a view act on the main
 * view. QUORV_Update serves every view; the last QUORV_Shutdown destroys them all.
 *
 * A created view shares the main view's web process (about 13 MB more), or with
 * QUORV_SetOption("view-processes", "separate") has one of its own (about 150 MB). It has its
 * own frame pacing, starts without the keyboard focus and without a frame callback, with an
 * opaque white background and scale 1, and reloads its page by itself when its web process ends.
 * It starts without event and query callbacks too: its queries stay pending and its dialogs get
 * the engine's answers until it is given them. */

/* The view QUORV_Initialize made; 0 when none runs. */
QUORV_EXPORT int32_t QUORV_MainView(void);

/* A view of `width` x `height` showing `url` (UTF-8; NULL shows a blank page); 0 when no engine
 * runs. With a size that cannot be painted (0, negative, over 8192) the view exists and paints
 * once QUORV_ViewSetViewport gives it a paintable size. */
QUORV_EXPORT int32_t QUORV_CreateView(const char* url, int32_t width, int32_t height);

/* Not the main view (ignored). From the moment of the call no callback of the view runs again,
 * even when it is called from inside one of them: its pending queries and open dialog end in the
 * page (no QUERY_CANCELED for them) and its waiting events are dropped. The view goes once
 * QUORV_Update's work has unwound. */
QUORV_EXPORT void QUORV_DestroyView(int32_t view);

/* As QUORV_LoadURL and QUORV_SetViewport, for `view`; given the main view, they are those calls. */
QUORV_EXPORT void QUORV_ViewLoadURL(int32_t view, const char* url);
QUORV_EXPORT void QUORV_ViewSetViewport(int32_t view, int32_t width, int32_t height);

/* As the calls of "Interactive pages", for `view` only: input given to one view never reaches
 * another. Focus is per view and several views may have it at once: which one has the keyboard is
 * the host's call. The main view starts focused, a created view not. */
QUORV_EXPORT void QUORV_ViewMouseMove(int32_t view, int32_t x, int32_t y, uint32_t modifiers);
QUORV_EXPORT void QUORV_ViewMouseButton(int32_t view, int32_t x, int32_t y, int32_t button, int32_t pressed, uint32_t modifiers);
QUORV_EXPORT void QUORV_ViewMouseWheel(int32_t view, int32_t x, int32_t y, double delta_x, double delta_y, uint32_t modifiers);
QUORV_EXPORT void QUORV_ViewMouseLeave(int32_t view);
QUORV_EXPORT void QUORV_ViewKeyEvent(int32_t view, const char* key, const char* code, int32_t pressed, uint32_t modifiers);
QUORV_EXPORT void QUORV_ViewTextInput(int32_t view, const char* text);
QUORV_EXPORT void QUORV_ViewSetFocus(int32_t view, int32_t focused);

/* As QUORV_SetFrameCallback, for `view`'s frames only. Given the main view, it changes the current
 * main view only: its paint callback still runs, and a restart brings back QUORV_SetFrameCallback's
 * callback. */
QUORV_EXPORT void QUORV_ViewSetFrameCallback(int32_t view, QUORV_FrameCallback callback, void* user);

/* As QUORV_SetEventCallback and QUORV_SetQueryCallback, for `view`'s page only: a query goes to
 * the callback of the view whose page sent it. Given the main view, they change the current main
 * view only: a restart brings back the callbacks of QUORV_SetEventCallback and
 * QUORV_SetQueryCallback. Query ids are unique in the process, so QUORV_QuerySuccess,
 * QUORV_QueryFailure, QUORV_QueryOrigin and QUORV_QueryFromMainFrame take a query of any view. */
QUORV_EXPORT void QUORV_ViewSetEventCallback(int32_t view, QUORV_EventCallback callback, void* user);
QUORV_EXPORT void QUORV_ViewSetQueryCallback(int32_t view, QUORV_QueryCallback callback, void* user);

/* As QUORV_EvaluateScript, in `view`'s page; its outcome comes to `view`'s event callback. Script
 * ids are unique in the process. 0 for a view that is unknown or gone. */
QUORV_EXPORT int64_t QUORV_ViewEvaluateScript(int32_t view, const char* script);

/* Answers `view`'s open dialog, as QUORV_AnswerDialog does the main view's (and only the main
 * view's). A dialog holds up its whole web process: while one view's dialog is open, the pages of
 * the views that share that process (all of them here) run no script, and raise no dialog of
 * their own, until it is answered. */
QUORV_EXPORT void QUORV_ViewAnswerDialog(int32_t view, int32_t accept, const char* text);

/* As QUORV_SetBackgroundColor and QUORV_SetScale, for `view` only. Given the main view, they
 * change the current main view only: QUORV_SetBackgroundColor and QUORV_SetScale, and a restart,
 * bring their values back. */
QUORV_EXPORT void QUORV_ViewSetBackgroundColor(int32_t view, uint32_t rgba);
QUORV_EXPORT void QUORV_ViewSetScale(int32_t view, double scale);

/* As QUORV_SetAudioCallback, for `view`'s sound, mixed into a stream of its own at the
 * "audio-format"; NULL: the view's sound is discarded. A created view starts with none. Given the
 * main view, it changes the current main view only: a restart brings back QUORV_SetAudioCallback's
 * callback.
 * Which view a sound is of: WebKit tells only which web process plays it, not which page. So a
 * sound goes to the view with the lowest id among those its web process draws. With
 * "view-processes" "separate", every view has a web process of its own, and each view's callback
 * gets that view's sound and no other. With "shared" (the default) the views are in the main
 * view's web process and all their sound is the main view's: it reaches the main view's callback
 * (this one for the main view, else QUORV_SetAudioCallback's), and a created view's callback hears
 * nothing. Sound played before its web process has drawn a frame of any view (a page plays it
 * within its first few milliseconds) is discarded. */
QUORV_EXPORT void QUORV_ViewSetAudioCallback(int32_t view, QUORV_AudioCallback callback, void* user);

/* ---- Host-served resources -------------------------------------------------------------------
 *
 * The host serves every address of a scheme it names (app://ui/index.html) from its own data:
 * pages, frames, scripts, style sheets, images, fonts, media, fetch and XHR. The scheme's pages are
 * secure contexts and may fetch their own scheme. Only they may: a page of another scheme (a web
 * page, a file) can neither embed nor read anything of it, and its requests never reach the host.
 * Schemes are case-insensitive: the URL the callback gets has it lowercased.
 *
 * Media: an <audio> or <video> whose src is on the scheme plays, and its currentSrc stays that
 * address. The engine's media player (GStreamer) asks for the whole body in one request, through
 * the page: the callback gets it for the view whose document holds the element (one outside the
 * document, or in a sub-frame, may name another view of the same renderer on the scheme). It
 * waits for all of it before it plays, and seeks within it in memory: one answer with the whole
 * file is all it needs. A body over 256 MiB fails the element (a media error), as does a status
 * other than 200. A renderer plays the media of the schemes named before it started: for a
 * scheme named while the engine runs, from the next start. Fetching the bytes and playing a blob
 * URL of them works as well.
 *
 * The callback runs inside QUORV_Update, once per request, with an id unique in the process, the
 * view whose page asked, and the URL. Answer with QUORV_ResourceRespond then or in a later update.
 * A request ends without an answer (and a later QUORV_ResourceRespond does nothing) when its page
 * goes: the view's main frame goes to another document, the view is destroyed, its renderer ends,
 * or the engine stops. The page sees nothing more of it then. */
typedef void (*QUORV_ResourceCallback)(int64_t request, int32_t view, const char* url, void* user);

/* Serves `scheme` (ASCII: a letter, then letters, digits, "+", "-" or "."; without the ":") with
 * `callback`; NULL removes it, and the scheme's later requests fail with 404. May be called at any
 * time, before the first QUORV_Initialize too; the callback stays across restarts. A scheme named
 * while the engine runs serves the views created from then on at once; for the views that exist
 * then (the main view among them) it is sure to work from the next start (WebKit gives a view
 * the schemes registered when it was made). Refused, with a line on standard
 * error: NULL, a malformed scheme, and the schemes the engine serves itself (http, https, file,
 * data, about, blob, javascript, ws, wss). */
QUORV_EXPORT void QUORV_SetResourceCallback(const char* scheme, QUORV_ResourceCallback callback,
                                            void* user);

/* Answers `request` once. Status 200: the body is `size` bytes at `data` (copied during the call)
 * of type `mime_type` (NULL: the engine guesses from the bytes). Any other status is an error:
 * a main-frame load fails with QUORV_EVENT_LOAD_FAILED (value QUORV_LOAD_FAILED_OTHER) whose text
 * is "URL: status N Phrase", a fetch or XHR rejects as for a network error, a script, image or
 * font does not load. A negative
 * size, or NULL data with a positive size, fails the request with status 500. Does nothing for a
 * request that is unknown, answered, or ended. */
QUORV_EXPORT void QUORV_ResourceRespond(int64_t request, int32_t status, const char* mime_type,
                                        const void* data, int64_t size);

/* ---- History, reload, zoom --------------------------------------------------------------------
 *
 * For `view` (see "Several views"); nothing for an id that names no view. Going back or forward
 * without an entry there does nothing. QUORV_EVENT_HISTORY tells what the view's history allows. */
QUORV_EXPORT void QUORV_ViewGoBack(int32_t view);
QUORV_EXPORT void QUORV_ViewGoForward(int32_t view);
/* Loads the view's page again. */
QUORV_EXPORT void QUORV_ViewReload(int32_t view);
/* Stops the view's load under way; it ends without QUORV_EVENT_LOAD_FAILED (nothing to report). */
QUORV_EXPORT void QUORV_ViewStopLoad(int32_t view);
/* The page zoom: a CSS pixel becomes `zoom` view pixels, so the page lays out in a view
 * 1 / `zoom` as wide (innerWidth at zoom 2 is half the view width); frames keep their size, and
 * devicePixelRatio is the view's scale (QUORV_ViewSetScale), not the zoom. Clamped to 0.25..5;
 * NaN is ignored. The zoom stays while the view navigates. */
QUORV_EXPORT void QUORV_ViewSetZoom(int32_t view, double zoom);

/* ---- Files ------------------------------------------------------------------------------------
 *
 * An <input type=file> the page opens (a click on it or its label, its click() or showPicker() in
 * answer to the player) raises QUORV_EVENT_FILE_CHOOSER to the view's event callback, and the
 * page waits for QUORV_ViewAnswerFileChooser: the host shows its own file picker, or chooses
 * files itself. Without an event callback the chooser is cancelled at once. One chooser waits per
 * view: another the page opens meanwhile is cancelled at once, without an event, and the first
 * still waits. A waiting chooser is cancelled when the view's page goes (it navigates to another
 * document, its renderer ends, the view is destroyed, the engine stops); an answer then does
 * nothing. With the sandbox on (the "sandbox" option), the page still reads the files it is
 * given. */

/* Gives `view`'s waiting file chooser `count` files: paths of the host's file system, UTF-8 or
 * the file system's bytes, absolute or relative to the working directory. The page gets them as
 * File objects of the input (only the first when the input takes one file) and its change event
 * fires. `count` 0 cancels: the input keeps what it had and the page may open the chooser again.
 * Does nothing (the chooser still waits) for a negative count, NULL `paths` with a positive
 * count, or a NULL or empty path among them; nothing either for a view with no chooser waiting,
 * or an id that names no view. */
QUORV_EXPORT void QUORV_ViewAnswerFileChooser(int32_t view, const char* const* paths,
                                              int32_t count);

/* ---- Composition input -----------------------------------------------------------------------
 *
 * For hosts whose players type through an input method (Japanese, Chinese, Korean): the text
 * being composed shows in the focused field, underlined, as the system's input method would show
 * it, and the host places its candidate window by the caret. Nothing for an id that names no view.
 *
 * `text` (UTF-8) becomes the view's composition: it shows in place of the one shown, with the
 * caret `cursor` characters into it (clamped to the text: 0 before it, its length or more after
 * it; as SDL's SDL_TEXTEDITING gives edit.text and edit.start). The engine here (WPE WebKit 2.38)
 * selects the character after a cursor within the text rather than showing a caret there, and
 * keeps the cursor where it was when the text is the same as the one shown. The page gets
 * compositionstart for a new composition and compositionupdate with the text. An empty text
 * cancels the composition: compositionend with empty data, and the field holds what it held
 * before. QUORV_ViewTextInput commits: its text replaces the composition (input events that delete
 * the composition and insert the text, then compositionend with the text). A click or the field
 * losing the focus ends the composition, the page keeping its text; the next call starts a new
 * one. Does nothing while no text field has the focus, for NULL or invalid UTF-8 text, and while
 * a <select>'s options show. */
QUORV_EXPORT void QUORV_ViewImeSetComposition(int32_t view, const char* text, int32_t cursor);
/* QUORV_EVENT_CARET tells where the focused field's caret is, so that the host can place its
 * candidate window: text "x y width height", integers in view pixels (the coordinates of the
 * input calls, at any QUORV_ViewSetScale, the page's zoom applied), of the caret, or while a
 * composition shows of the caret within it. It comes whenever the caret moves while a text field
 * has the focus (typing, clicks, the composition changing, the page moving the selection), never
 * the same rectangle twice in a row, and not while text is selected (there is no caret then). */

/* ---- Context menus and edit commands ----------------------------------------------------------
 *
 * The engine draws no context menu: a right press over a page raises QUORV_EVENT_CONTEXT_MENU,
 * and the host may draw its own. It comes after the page's own contextmenu listeners, only when
 * none of them prevented the event (preventDefault, returnValue = false, an oncontextmenu
 * handler returning false), and only for a press given with QUORV_(View)MouseButton: neither a
 * contextmenu that page script dispatches nor the keyboard's menu key raises it. A listener
 * that stops the event immediately (stopImmediatePropagation), or stops it on the window as it
 * is captured, has handled it: no event then. Its text is JSON (ASCII: other characters are \u
 * escapes):
 *   {"x":120,"y":48,"link":"https://example.org/a","image":null,"selection":"some text",
 *    "editable":false}
 * x, y: the press, in view pixels, wherever the page handled it (a frame of the page too).
 * link: the absolute address of the link under the point, or null. image: the address an image
 * under the point shows (its currentSrc), or null. An address longer than 64 KiB (a large data:
 * URL) is null. selection: the selected text (in the focused text field, else in the frame's
 * document), cut to 64 KiB of UTF-8, or null when nothing is selected. editable: whether the
 * element under the point takes text (a text field neither read-only nor disabled, or
 * content-editable). */

/* Runs an edit in the focused frame of `view`'s page, on its selection or at its caret, as a
 * menu item would: "copy", "cut", "paste" or "select-all". Any other command, NULL, and a view
 * that is unknown or gone are ignored. The clipboard is the engine's own, in this process:
 * "paste" gives back what "copy" or "cut" took (in any view), but nothing reaches the system's
 * clipboard or comes from it (a host that wants it there reads the selection from
 * QUORV_EVENT_CONTEXT_MENU). "paste" inserts plain text as typing does: the page sees input
 * events of type "insertText" and no paste event (the engine's own paste garbles every character
 * beyond ASCII here). A paste by key (Control+V or Shift+Insert through QUORV_KeyEvent) fires
 * the page's paste event first; one the page does not prevent inserts the same way. An edit may
 * overtake keys and text sent just before it that the page has not handled yet. */
QUORV_EXPORT void QUORV_ViewEditCommand(int32_t view, const char* command);

#ifdef __cplusplus
}
#endif

#endif
