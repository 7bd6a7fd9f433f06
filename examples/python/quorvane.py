"""libQuorvane from Python: a live web page rendered off-screen, pumped from your own loop.

    with quorvane.View("https://example.org/", 800, 600, on_frame=show) as view:
        while running:
            view.update()          # on_frame, on_query and on_event run in here

    with quorvane.View(main_url, 800, 600) as main, quorvane.View(hud_url, 400, 100) as hud:
        ...                        # the first view started is the main one; the others show beside

The library is found at $QUORVANE_LIBRARY, else by the system's loader (libQuorvane.so.0).
Every call comes from the thread that started the first view.
"""
import ctypes
import enum
import os
import time

__all__ = ["View", "Frame", "Event", "Dialog", "QueryError", "Button", "Modifier", "serve",
           "set_option"]


class Event(enum.IntEnum):
    """What on_event(event, value, text) hears; quorvane.h tells each one's value and text."""
    LOAD_STARTED = 1
    LOAD_FINISHED = 2
    LOAD_FAILED = 3
    URL_CHANGED = 4
    TITLE_CHANGED = 5
    FOCUS_EDITABLE = 6
    CURSOR = 7
    CONSOLE = 8
    QUERY_CANCELED = 9
    SCRIPT_RESULT = 10
    SCRIPT_ERROR = 11
    DIALOG = 12
    NEW_WINDOW = 13
    RENDERER_GONE = 14
    PERMISSION = 15
    HISTORY = 16            # value: 1 can go back, + 2 can go forward
    CARET = 17              # text: "x y width height" of the caret, for a candidate window
    FILE_CHOOSER = 18       # the page waits for answer_files(); value 1: several files
    DOWNLOAD = 19           # value: download id; text: URL
    DOWNLOAD_FINISHED = 20  # text: the saved path
    DOWNLOAD_FAILED = 21    # text: the reason
    CONTEXT_MENU = 22       # text: JSON of where and over what


class Dialog(enum.IntEnum):
    """What on_dialog(dialog, message) is asked about."""
    ALERT = 1
    CONFIRM = 2  # a page's question before it unloads too
    PROMPT = 3


class Modifier(enum.IntFlag):
    SHIFT = 1
    CONTROL = 2
    ALT = 4
    META = 8


class Button(enum.IntEnum):
    LEFT = 1
    MIDDLE = 2
    RIGHT = 3


class QueryError(Exception):
    """Raised by a query handler: the page's onFailure(code, message) runs."""

    def __init__(self, code, message):
        super().__init__(message)
        self.code = code
        self.message = message


class _Frame(ctypes.Structure):
    _fields_ = [("pixels", ctypes.c_void_p), ("width", ctypes.c_int32),
                ("height", ctypes.c_int32), ("stride", ctypes.c_int32),
                ("dirty_x", ctypes.c_int32), ("dirty_y", ctypes.c_int32),
                ("dirty_width", ctypes.c_int32), ("dirty_height", ctypes.c_int32),
                ("premultiplied", ctypes.c_int32)]


class Frame:
    """One frame: `pixels` is a memoryview of height rows of `stride` bytes, RGBA, colour
    premultiplied by alpha, valid only during on_frame (copy it with bytes(frame.pixels));
    `dirty` is (x, y, width, height) of what changed since the last frame."""

    def __init__(self, frame, pixels):
        self.width, self.height, self.stride = frame.width, frame.height, frame.stride
        self.dirty = (frame.dirty_x, frame.dirty_y, frame.dirty_width, frame.dirty_height)
        self.pixels = pixels


_FrameCallback = ctypes.CFUNCTYPE(None, ctypes.POINTER(_Frame), ctypes.c_void_p)
_EventCallback = ctypes.CFUNCTYPE(None, ctypes.c_int32, ctypes.c_int64, ctypes.c_char_p,
                                  ctypes.c_void_p)
_QueryCallback = ctypes.CFUNCTYPE(None, ctypes.c_int64, ctypes.c_char_p, ctypes.c_int32,
                                  ctypes.c_void_p)
_AudioCallback = ctypes.CFUNCTYPE(None, ctypes.POINTER(ctypes.c_int16), ctypes.c_int32,
                                  ctypes.c_int32, ctypes.c_int32, ctypes.c_void_p)
_ResourceCallback = ctypes.CFUNCTYPE(None, ctypes.c_int64, ctypes.c_int32, ctypes.c_char_p,
                                     ctypes.c_void_p)
_I32, _U32, _F64 = ctypes.c_int32, ctypes.c_uint32, ctypes.c_double
_SIGNATURES = {
    "QUORV_Initialize": (ctypes.c_int32, [ctypes.c_char_p, ctypes.c_void_p, ctypes.c_int32,
                                          ctypes.c_int32]),
    "QUORV_Shutdown": (None, []),
    "QUORV_Update": (None, []),
    "QUORV_LoadURL": (None, [ctypes.c_char_p]),
    "QUORV_SetViewport": (None, [ctypes.c_int32, ctypes.c_int32]),
    "QUORV_SetFrameCallback": (None, [_FrameCallback, ctypes.c_void_p]),
    "QUORV_SetEventCallback": (None, [_EventCallback, ctypes.c_void_p]),
    "QUORV_SetQueryCallback": (None, [_QueryCallback, ctypes.c_void_p]),
    "QUORV_QuerySuccess": (None, [ctypes.c_int64, ctypes.c_char_p]),
    "QUORV_QueryFailure": (None, [ctypes.c_int64, ctypes.c_int32, ctypes.c_char_p]),
    "QUORV_EvaluateScript": (ctypes.c_int64, [ctypes.c_char_p]),
    "QUORV_AnswerDialog": (None, [ctypes.c_int32, ctypes.c_char_p]),
    "QUORV_MouseMove": (None, [ctypes.c_int32, ctypes.c_int32, ctypes.c_uint32]),
    "QUORV_MouseButton": (None, [ctypes.c_int32, ctypes.c_int32, ctypes.c_int32, ctypes.c_int32,
                                 ctypes.c_uint32]),
    "QUORV_MouseWheel": (None, [ctypes.c_int32, ctypes.c_int32, ctypes.c_double,
                                ctypes.c_double, ctypes.c_uint32]),
    "QUORV_KeyEvent": (None, [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int32,
                              ctypes.c_uint32]),
    "QUORV_TextInput": (None, [ctypes.c_char_p]),
    "QUORV_MouseLeave": (None, []),
    "QUORV_SetFocus": (None, [_I32]),
    "QUORV_SetBackgroundColor": (None, [_U32]),
    "QUORV_SetScale": (None, [_F64]),
    "QUORV_SetAudioCallback": (None, [_AudioCallback, ctypes.c_void_p]),
    "QUORV_CreateView": (_I32, [ctypes.c_char_p, _I32, _I32]),
    "QUORV_DestroyView": (None, [_I32]),
    "QUORV_ViewLoadURL": (None, [_I32, ctypes.c_char_p]),
    "QUORV_ViewSetViewport": (None, [_I32, _I32, _I32]),
    "QUORV_ViewMouseMove": (None, [_I32, _I32, _I32, _U32]),
    "QUORV_ViewMouseButton": (None, [_I32, _I32, _I32, _I32, _I32, _U32]),
    "QUORV_ViewMouseWheel": (None, [_I32, _I32, _I32, _F64, _F64, _U32]),
    "QUORV_ViewMouseLeave": (None, [_I32]),
    "QUORV_ViewKeyEvent": (None, [_I32, ctypes.c_char_p, ctypes.c_char_p, _I32, _U32]),
    "QUORV_ViewTextInput": (None, [_I32, ctypes.c_char_p]),
    "QUORV_ViewSetFocus": (None, [_I32, _I32]),
    "QUORV_ViewSetFrameCallback": (None, [_I32, _FrameCallback, ctypes.c_void_p]),
    "QUORV_ViewSetBackgroundColor": (None, [_I32, _U32]),
    "QUORV_ViewSetScale": (None, [_I32, _F64]),
    "QUORV_ViewSetEventCallback": (None, [_I32, _EventCallback, ctypes.c_void_p]),
    "QUORV_ViewSetQueryCallback": (None, [_I32, _QueryCallback, ctypes.c_void_p]),
    "QUORV_ViewEvaluateScript": (ctypes.c_int64, [_I32, ctypes.c_char_p]),
    "QUORV_ViewAnswerDialog": (None, [_I32, _I32, ctypes.c_char_p]),
    "QUORV_ViewSetAudioCallback": (None, [_I32, _AudioCallback, ctypes.c_void_p]),
    "QUORV_MainView": (_I32, []),
    "QUORV_SetOption": (_I32, [ctypes.c_char_p, ctypes.c_char_p]),
    "QUORV_SetResourceCallback": (None, [ctypes.c_char_p, _ResourceCallback, ctypes.c_void_p]),
    "QUORV_ResourceRespond": (None, [ctypes.c_int64, _I32, ctypes.c_char_p, ctypes.c_void_p,
                                     ctypes.c_int64]),
    "QUORV_ViewGoBack": (None, [_I32]),
    "QUORV_ViewGoForward": (None, [_I32]),
    "QUORV_ViewReload": (None, [_I32]),
    "QUORV_ViewStopLoad": (None, [_I32]),
    "QUORV_ViewSetZoom": (None, [_I32, _F64]),
    "QUORV_ViewImeSetComposition": (None, [_I32, ctypes.c_char_p, _I32]),
    "QUORV_ViewAnswerFileChooser": (None, [_I32, ctypes.POINTER(ctypes.c_char_p), _I32]),
    "QUORV_ViewEditCommand": (None, [_I32, ctypes.c_char_p]),
}
_library = None


def _load():
    global _library
    if _library is None:
        library = ctypes.CDLL(os.environ.get("QUORVANE_LIBRARY") or "libQuorvane.so.0")
        for name, (result, arguments) in _SIGNATURES.items():
            function = getattr(library, name)
            function.restype, function.argtypes = result, arguments
        _library = library
    return _library


def _known(kind, value):
    try:
        return kind(value)
    except ValueError:
        return value  # from a newer library


def _text(value):
    return value.decode("utf-8", "replace") if value is not None else ""


def _c_text(text, what):
    """`text` as the library takes it: C strings end at a NUL, which would cut it silently."""
    if "\0" in text:
        raise ValueError("quorvane: %s holds a NUL character" % what)
    return text.encode()


def set_option(name, value):
    """QUORV_SetOption (quorvane.h lists the options): True when taken, False when refused."""
    return _load().QUORV_SetOption(_c_text(name, "the option"), _c_text(value, "its value")) == 1


_served = {}  # scheme: the C callback, kept for as long as the library may call it


def serve(scheme, handler):
    """Serves every `scheme:` address (serve("app", ...) for app://ui/index.html) with
    handler(url, view), where view is the View whose page asked (None for one this module did
    not start). It returns (mime_type, data) for status 200, (status, mime_type, data) for
    another (an error), or None for 404; data is bytes, or a str sent as UTF-8, and mime_type
    None lets the engine guess. It runs inside update(); an exception answers 500 and comes out
    of update(). A handler None stops serving the scheme (its requests then fail with 404).
    Settable before the first start; it stays across restarts. quorvane.h says which schemes
    are refused (the engine's own, such as http), and when a new one reaches running views."""
    scheme_c = _c_text(scheme, "the scheme")
    library = _load()
    if handler is None:
        library.QUORV_SetResourceCallback(scheme_c, _ResourceCallback(), None)
        _served.pop(scheme, None)
        return

    def on_request(request, view, url, user):
        try:
            status, mime_type, data = _response(handler(_text(url), View._with_id(view)))
        except Exception as error:
            library.QUORV_ResourceRespond(request, 500, None, None, 0)
            View._errors.append(error)
            return
        library.QUORV_ResourceRespond(request, status, mime_type, data, len(data))
    callback = _ResourceCallback(on_request)
    library.QUORV_SetResourceCallback(scheme_c, callback, None)
    _served[scheme] = callback


def _response(answer):
    """A resource handler's answer as QUORV_ResourceRespond's (status, mime_type, data)."""
    if answer is None:
        return 404, None, b""
    if not isinstance(answer, tuple) or len(answer) not in (2, 3):
        raise TypeError("quorvane: a resource handler returns (mime_type, data), "
                        "(status, mime_type, data) or None, not %r" % (answer,))
    status, mime_type, data = answer if len(answer) == 3 else (200,) + answer
    if isinstance(data, str):
        data = data.encode()
    mime_type = _c_text(mime_type, "the MIME type") if mime_type is not None else None
    return int(status), mime_type, bytes(data)


def _answer(dialog, answer):
    """on_dialog's answer as QUORV_AnswerDialog's (accept, text)."""
    if dialog == Dialog.PROMPT and isinstance(answer, str):
        return 1, _c_text(answer, "the prompt's answer")
    return int(bool(answer)), None


class View:
    """A page of width x height pixels, started by `with` (or start()) and stopped at its end.

    The first view started is the library's main view: its start starts the engine and its stop
    stops it, with every other view. A view started while the main one runs shows beside it
    (QUORV_CreateView), with its own frames, input, focus and handlers; its stop destroys it.

    on_frame(frame): a Frame, for every frame in which something changed.
    on_event(event, value, text): an Event, an int and a str.
    on_query(request): the page's cefQuery; the str it returns (None for "") is the answer,
        and a QueryError it raises the failure (a persistent query takes the answer and stays
        open). Any other exception fails the query with code 500 and comes out of update(), as
        one from on_frame or on_event does; so does a ValueError for an answer that holds a NUL
        character, which C cannot carry.
    on_dialog(dialog, message): the page's alert, confirm or prompt (a Dialog), which waits
        for the answer: True accepts, False cancels, and for a prompt a str accepts with that
        text. Without it every dialog is accepted (a prompt with ""). An exception cancels the
        dialog and comes out of update().
    on_audio(samples, channels, rate): the page's sound, a memoryview of interleaved int16
        samples valid during the call.
    """
    _main = None      # the running main view
    _beside = set()   # the running views beside it
    _errors = []      # from handlers, for the next update() of any view

    def __init__(self, url, width, height, on_frame=None, on_event=None, on_query=None,
                 on_dialog=None, on_audio=None):
        self.url, self.width, self.height = url, width, height
        self._on_frame, self._on_event, self._on_query = on_frame, on_event, on_query
        self._on_dialog, self._on_audio = on_dialog, on_audio
        self.id = None  # the library's view id while running beside the main view; 0 for it
        # Kept here for as long as the library may call them.
        self._callbacks = (_FrameCallback(self._frame), _EventCallback(self._event),
                           _QueryCallback(self._query), _AudioCallback(self._audio))

    @property
    def running(self):
        return self is View._main or self in View._beside

    @staticmethod
    def _with_id(view):
        if View._main is not None and view == _library.QUORV_MainView():
            return View._main
        return next((beside for beside in View._beside if beside.id == view), None)

    # The library's id of this view while it runs, else 0, which the calls ignore.
    def _view(self):
        if not self.running:
            return 0
        return _library.QUORV_MainView() if self.id == 0 else self.id

    def start(self):
        if self.running:
            raise RuntimeError("this quorvane.View is already running")
        url = _c_text(self.url, "the address")
        library = _load()
        if View._main is not None:
            return self._start_beside(library, url)
        library.QUORV_SetFrameCallback(self._callbacks[0], None)
        library.QUORV_SetEventCallback(self._callbacks[1], None)
        library.QUORV_SetQueryCallback(self._callbacks[2], None)
        if self._on_audio is not None:
            library.QUORV_SetAudioCallback(self._callbacks[3], None)
        if library.QUORV_Initialize(url, None, self.width, self.height) == 0:
            self._forget_callbacks()
            raise RuntimeError("quorvane: the library did not start (standard error says why, "
                               "or this is not the thread that first started it)")
        View._main, self.id = self, 0
        return self

    def _start_beside(self, library, url):
        view = library.QUORV_CreateView(url, self.width, self.height)
        if view == 0:
            raise RuntimeError("quorvane: the library made no view")
        library.QUORV_ViewSetFrameCallback(view, self._callbacks[0], None)
        # Without on_event or on_dialog the events still answer the page's dialogs.
        library.QUORV_ViewSetEventCallback(view, self._callbacks[1], None)
        library.QUORV_ViewSetQueryCallback(view, self._callbacks[2], None)
        if self._on_audio is not None:
            library.QUORV_ViewSetAudioCallback(view, self._callbacks[3], None)
        self.id = view
        View._beside.add(self)
        return self

    def stop(self):
        """Stops this view; the main view's stop stops the engine and every view with it."""
        if self in View._beside:
            View._beside.discard(self)
            _library.QUORV_DestroyView(self.id)  # none of its callbacks runs from here on
            return
        if View._main is not self:
            return
        View._main = None
        View._beside.clear()
        _library.QUORV_Shutdown()
        self._forget_callbacks()

    @staticmethod
    def _forget_callbacks():
        _library.QUORV_SetFrameCallback(_FrameCallback(), None)  # a null function pointer
        _library.QUORV_SetEventCallback(_EventCallback(), None)
        _library.QUORV_SetQueryCallback(_QueryCallback(), None)
        _library.QUORV_SetAudioCallback(_AudioCallback(), None)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exception):
        self.stop()

    def update(self):
        """Does the engine's ready work for every view, running the handlers; call it once per
        frame (from any running view: one call serves them all)."""
        if not self.running:
            raise RuntimeError("this quorvane.View is not running")
        _library.QUORV_Update()
        if View._errors:
            error = View._errors[0]
            View._errors.clear()
            raise error

    def pump_until(self, condition, timeout=30.0, interval=0.002):
        """Updates until condition() is true; TimeoutError after `timeout` seconds."""
        deadline = time.monotonic() + timeout
        while not condition():
            if time.monotonic() > deadline:
                raise TimeoutError("quorvane: the page did not get there in %g s" % timeout)
            self.update()
            time.sleep(interval)

    # The main view's calls without a view, so that its settings stay the library's defaults.
    def _call(self, name, *arguments):
        if self.id == 0 or not self.running:
            return getattr(_library, "QUORV_" + name)(*arguments)
        return getattr(_library, "QUORV_View" + name)(self.id, *arguments)

    def load(self, url):
        self._call("LoadURL", _c_text(url, "the address"))

    def resize(self, width, height):
        self.width, self.height = width, height
        self._call("SetViewport", width, height)

    def evaluate(self, script):
        """Runs script in the page; its result comes as Event.SCRIPT_RESULT with this id.
        ValueError for a script that holds a NUL character."""
        script = _c_text(script, "the script")
        if self.id == 0 or not self.running:
            return _library.QUORV_EvaluateScript(script)
        return _library.QUORV_ViewEvaluateScript(self.id, script)

    def mouse_move(self, x, y, modifiers=0):
        self._call("MouseMove", x, y, modifiers)

    def mouse_button(self, x, y, button, pressed, modifiers=0):
        self._call("MouseButton", x, y, button, int(pressed), modifiers)

    def mouse_wheel(self, x, y, delta_x, delta_y, modifiers=0):
        self._call("MouseWheel", x, y, delta_x, delta_y, modifiers)

    def mouse_leave(self):
        self._call("MouseLeave")

    def key(self, key, code=None, pressed=True, modifiers=0):
        """A DOM key ("Enter", "a") and code ("KeyA"); text comes only from text()."""
        code = _c_text(code, "the code") if code else None
        self._call("KeyEvent", _c_text(key, "the key"), code, int(pressed), modifiers)

    def text(self, text):
        self._call("TextInput", _c_text(text, "the text"))

    def focus(self, focused=True):
        """Gives the view the keyboard, or takes it away; several views may have it at once."""
        self._call("SetFocus", int(bool(focused)))

    def background(self, rgba):
        """0xRRGGBBAA where the page leaves its background out."""
        self._call("SetBackgroundColor", rgba)

    def scale(self, scale):
        """Device pixels per page pixel, 0.25 to 4."""
        self._call("SetScale", scale)

    def back(self):
        _library.QUORV_ViewGoBack(self._view())

    def forward(self):
        _library.QUORV_ViewGoForward(self._view())

    def reload(self):
        _library.QUORV_ViewReload(self._view())

    def stop_loading(self):
        _library.QUORV_ViewStopLoad(self._view())

    def zoom(self, zoom):
        """Page zoom, 0.25 to 5: CSS pixels grow, frames keep their size."""
        _library.QUORV_ViewSetZoom(self._view(), zoom)

    def compose(self, text, cursor=None):
        """Shows text as the focused field's composition, the cursor `cursor` characters into
        it (at its end when None); "" cancels it, and text() commits."""
        cursor = len(text) if cursor is None else cursor
        _library.QUORV_ViewImeSetComposition(self._view(), _c_text(text, "the composition"),
                                             cursor)

    def answer_files(self, paths):
        """Answers Event.FILE_CHOOSER with these paths (str or bytes); [] cancels it."""
        encoded = [os.fsencode(path) for path in paths]
        if any(b"\0" in path for path in encoded):
            raise ValueError("quorvane: a path holds a NUL character")
        _library.QUORV_ViewAnswerFileChooser(self._view(), (ctypes.c_char_p * len(encoded))(
            *encoded), len(encoded))

    def edit(self, command):
        """"copy", "cut", "paste" or "select-all" in the focused frame."""
        _library.QUORV_ViewEditCommand(self._view(), _c_text(command, "the command"))

    # The handlers run inside QUORV_Update; an exception cannot cross C, so it waits for update().
    def _keep_error(self, error):
        View._errors.append(error)

    def _frame(self, frame, user):
        if self._on_frame is None:
            return
        frame = frame.contents
        size = frame.stride * frame.height
        pixels = memoryview((ctypes.c_uint8 * size).from_address(frame.pixels)).cast("B")
        try:
            self._on_frame(Frame(frame, pixels))
        except Exception as error:
            self._keep_error(error)
        try:
            pixels.release()  # the bytes go away with the call
        except BufferError:
            pass  # still exported (numpy.frombuffer, say): the caller was warned

    def _event(self, event, value, text, user):
        if event == Event.DIALOG:
            self._dialog(value, _text(text))
        if self._on_event is None:
            return
        try:
            self._on_event(_known(Event, event), value, _text(text))
        except Exception as error:
            self._keep_error(error)

    # The page's script waits for the answer, so every dialog gets one.
    def _dialog(self, dialog, message):
        try:
            kind = _known(Dialog, dialog)
            answer = self._on_dialog(kind, message) if self._on_dialog else True
            accept, text = _answer(kind, answer)
        except Exception as error:
            accept, text = 0, None
            self._keep_error(error)
        if self.id == 0:
            _library.QUORV_AnswerDialog(accept, text)
        else:
            _library.QUORV_ViewAnswerDialog(self.id, accept, text)

    def _audio(self, samples, frames, channels, rate, user):
        if self._on_audio is None:
            return
        count = frames * channels
        data = memoryview((ctypes.c_int16 * count).from_address(
            ctypes.addressof(samples.contents))).cast("B").cast("h")
        try:
            self._on_audio(data, channels, rate)
        except Exception as error:
            self._keep_error(error)
        try:
            data.release()
        except BufferError:
            pass

    def _query(self, query, request, persistent, user):
        if self._on_query is None:
            return
        try:
            answer = _c_text(self._on_query(_text(request)) or "", "the query's answer")
        except QueryError as error:
            try:
                _library.QUORV_QueryFailure(query, error.code,
                                            _c_text(str(error.message), "the query's failure"))
            except Exception as bad:
                self._fail(query, bad)
        except Exception as error:
            self._fail(query, error)
        else:
            _library.QUORV_QuerySuccess(query, answer)

    def _fail(self, query, error):
        message = str(error).replace("\0", "\\0")
        _library.QUORV_QueryFailure(query, 500, message.encode())
        self._keep_error(error)
