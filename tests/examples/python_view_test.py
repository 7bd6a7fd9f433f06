"""quorvane.View from examples/python: queries answered by returning or raising, frames as
memoryviews that end with their call, handler errors out of update(), views beside the main one,
dialogs answered, text with a NUL refused, a start that fails, pages served by the host, history,
zoom and files."""
import os
import sys
import tempfile
import threading
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "examples", "python"))
import quorvane  # noqa: E402

# Asks twice and puts both outcomes in its title.
TALKING_PAGE = """data:text/html,<body style='background: rgb(0, 90, 0)'><script>
const ask = request => new Promise(done => cefQuery({request,
  onSuccess: answer => done('ok ' + answer), onFailure: (code, text) => done(code + ' ' + text)}));
Promise.all([ask('name'), ask('secret')]).then(outcomes => { document.title = outcomes.join(', '); });
</script>"""
GREEN_PAGE = "data:text/html,<body style='background: rgb(0, 90, 0)'>"
RED_PAGE = "data:text/html,<body style='background: rgb(160, 0, 0)'>"
# Blue with a focused, see-through field over all of it, red once text came into the field.
FIELD_PAGE = """data:text/html,<body style='background: rgb(0, 0, 160)'>
<input id=f style='position: fixed; inset: 0; opacity: 0'><script>f.focus();
f.addEventListener('input', () => { document.body.style.background = 'rgb(160, 0, 0)'; });
</script>"""
# Asks all three kinds of dialog and puts the answers in its title.
DIALOG_PAGE = """data:text/html,<script>
setTimeout(() => { alert('hello'); const ok = confirm('sure?'); const name = prompt('name?');
  document.title = 'alerted ' + JSON.stringify([ok, name]); }, 0);
</script>"""

# Served on the "game" scheme: a page that fetches three resources and titles what came.
GAME_PAGES = {
    "game://ui/index.html": ("text/html", """<meta charset="utf-8"><script>
const get = url => fetch(url).then(response => response.json()).then(
  json => json.score, () => 'failed');
Promise.all(['score.json', 'missing.json', 'broken.json'].map(get)).then(
  outcomes => { document.title = 'café ' + outcomes.join(' '); });
</script>"""),
    "game://ui/score.json": ("application/json", b'{"score": 1200}'),
    # Titled with its width in CSS pixels at each resize, which a zoom is.
    "game://ui/one.html": ("text/html", """<title>one</title><script>
addEventListener('resize', () => { document.title = 'width ' + innerWidth; });</script>"""),
    # A file input over the whole view; the chosen file's name and text become the title.
    "game://ui/files.html": ("text/html", """<body style="margin: 0">
<input id=input type=file style="position: fixed; inset: 0; width: 100%; height: 100%"><script>
input.addEventListener('change', () => {
  const reader = new FileReader();
  reader.onload = () => { document.title = input.files[0].name + '=' + reader.result; };
  reader.readAsText(input.files[0]);
});
</script>"""),
}


class Recorder:
    def __init__(self):
        self.titles, self.frames, self.kept, self.events = [], [], None, []

    def on_event(self, event, value, text):
        if event == quorvane.Event.TITLE_CHANGED:
            self.titles.append(text)
        self.events.append((event, value, text))

    def on_frame(self, frame):
        self.kept = frame.pixels
        self.frames.append((frame.width, frame.height, frame.stride, frame.dirty,
                            bytes(frame.pixels[:4])))


class ViewTest(unittest.TestCase):
    def test_queries_are_answered_by_returning_or_raising(self):
        def on_query(request):
            if request == "name":
                return "Ada"
            raise quorvane.QueryError(403, "not for you")
        recorder = Recorder()
        with quorvane.View(TALKING_PAGE, 64, 48, on_event=recorder.on_event,
                           on_query=on_query) as view:
            view.pump_until(lambda: recorder.titles)
        self.assertEqual(recorder.titles, ["ok Ada, 403 not for you"])

    def test_a_frame_is_a_memoryview_valid_during_its_call(self):
        recorder = Recorder()
        green = bytes([0, 90, 0, 255])
        with quorvane.View(GREEN_PAGE, 64, 48, on_frame=recorder.on_frame) as view:
            view.pump_until(lambda: recorder.frames and recorder.frames[-1][4] == green)
        width, height, stride, dirty, _ = recorder.frames[0]
        self.assertEqual((width, height, dirty), (64, 48, (0, 0, 64, 48)))
        self.assertGreaterEqual(stride, width * 4)
        with self.assertRaises(ValueError):
            recorder.kept[0]  # released once on_frame returned

    def test_an_exception_in_a_handler_comes_out_of_update(self):
        def on_frame(frame):
            raise KeyError("from on_frame")
        with quorvane.View(GREEN_PAGE, 64, 48, on_frame=on_frame) as view:
            with self.assertRaises(KeyError):
                view.pump_until(lambda: False, timeout=60)

    def test_views_beside_the_main_one_have_their_own_frames(self):
        main, centres = Recorder(), []

        def on_beside_frame(frame):  # the size and the pixel in the middle
            at = frame.height // 2 * frame.stride + frame.width // 2 * 4
            centres.append((frame.width, frame.height, bytes(frame.pixels[at:at + 4])))
        green, red = bytes([0, 90, 0, 255]), bytes([160, 0, 0, 255])
        blue = bytes([0, 0, 160, 255])
        with quorvane.View(GREEN_PAGE, 64, 48, on_frame=main.on_frame) as first:
            with quorvane.View(FIELD_PAGE, 32, 24, on_frame=on_beside_frame) as second:
                self.assertGreater(second.id, 0)
                first.pump_until(lambda: main.frames and centres and centres[-1][2] == blue)
                second.focus()  # a view beside the main one starts without the keyboard
                second.text("typed")
                second.pump_until(lambda: centres[-1][2] == red)
                self.assertEqual(main.frames[-1][:2] + centres[-1][:2], (64, 48, 32, 24))
                second.resize(40, 20)
                second.pump_until(lambda: centres[-1][:2] == (40, 20))
            self.assertFalse(second.running)
            self.assertEqual(main.frames[-1][4], green)
            with quorvane.View(RED_PAGE, 16, 16) as third:
                pass
        self.assertFalse(first.running or third.running)
        with self.assertRaises(RuntimeError):
            third.update()
        with quorvane.View(RED_PAGE, 16, 16, on_frame=main.on_frame) as again:
            self.assertEqual(again.id, 0)  # the main view's end stopped everything

    def test_a_view_that_is_not_running_cannot_update(self):
        with self.assertRaises(RuntimeError):
            quorvane.View(GREEN_PAGE, 64, 48).update()

    def test_dialogs_are_accepted_by_default_or_answered_by_on_dialog(self):
        asked = []

        def on_dialog(dialog, message):
            asked.append((dialog, message))
            return "Ada" if dialog == quorvane.Dialog.PROMPT else False
        for handler, title in ((None, 'alerted [true,""]'), (on_dialog, 'alerted [false,"Ada"]')):
            recorder = Recorder()
            with quorvane.View(DIALOG_PAGE, 64, 48, on_event=recorder.on_event,
                               on_dialog=handler) as view:
                view.pump_until(lambda: recorder.titles, timeout=20)
            self.assertEqual(recorder.titles, [title])
        self.assertEqual(asked, [(quorvane.Dialog.ALERT, "hello"),
                                 (quorvane.Dialog.CONFIRM, "sure?"),
                                 (quorvane.Dialog.PROMPT, "name?")])

    def test_text_with_a_nul_is_refused_not_cut(self):
        def on_query(request):
            return "Ada\0Lovelace" if request == "name" else "fine"
        recorder = Recorder()
        with quorvane.View(TALKING_PAGE, 64, 48, on_event=recorder.on_event,
                           on_query=on_query) as view:
            with self.assertRaises(ValueError):
                view.evaluate("1\0 + 1")
            with self.assertRaises(ValueError):
                view.pump_until(lambda: False, timeout=20)
            view.pump_until(lambda: recorder.titles)
        self.assertRegex(recorder.titles[0], "^500 .*NUL.*, ok fine$")

    def test_a_start_that_fails_raises(self):
        with quorvane.View(GREEN_PAGE, 64, 48):
            pass  # this thread owns the library from here on
        failures = []

        def start_elsewhere():
            try:
                quorvane.View(GREEN_PAGE, 64, 48).start()
            except RuntimeError as error:
                failures.append(error)
        other = threading.Thread(target=start_elsewhere)
        other.start()
        other.join()
        self.assertEqual(len(failures), 1)
        with quorvane.View(GREEN_PAGE, 64, 48):
            pass  # nothing was left running

    def test_a_host_scheme_serves_pages_and_their_fetches(self):
        asked = []

        def serve(url, view):
            asked.append((url, view))
            if url.endswith("broken.json"):
                raise KeyError("from the resource handler")
            return GAME_PAGES.get(url)
        recorder = Recorder()
        quorvane.serve("game", serve)
        try:
            with quorvane.View("game://ui/index.html", 64, 48,
                               on_event=recorder.on_event) as view:
                with self.assertRaises(KeyError):
                    view.pump_until(lambda: False, timeout=20)
                view.pump_until(lambda: recorder.titles)
        finally:
            quorvane.serve("game", None)
        self.assertEqual(recorder.titles, ["café 1200 failed failed"])
        self.assertEqual({url for url, _ in asked}, {"game://ui/" + name for name in (
            "index.html", "score.json", "missing.json", "broken.json")})
        self.assertTrue(all(asker is view for _, asker in asked))

    def test_history_zoom_and_a_chosen_file(self):
        recorder, chosen = Recorder(), tempfile.NamedTemporaryFile("w", suffix=".txt")
        chosen.write("saved game")
        chosen.flush()

        def on_event(event, value, text):
            recorder.on_event(event, value, text)
            if event == quorvane.Event.FILE_CHOOSER:
                view.answer_files([chosen.name])

        def seen(event, value=None):
            return any(e == event and value in (None, v) for e, v, _ in recorder.events)
        quorvane.serve("game", lambda url, view: GAME_PAGES.get(url))
        try:
            with quorvane.View("game://ui/one.html", 100, 40, on_event=on_event) as view:
                view.pump_until(lambda: "one" in recorder.titles)
                view.load("game://ui/files.html")
                view.pump_until(lambda: seen(quorvane.Event.HISTORY, 1))
                view.mouse_button(50, 20, quorvane.Button.LEFT, True)
                view.mouse_button(50, 20, quorvane.Button.LEFT, False)
                name = os.path.basename(chosen.name)
                view.pump_until(lambda: recorder.titles[-1] == name + "=saved game")
                view.back()
                view.pump_until(lambda: seen(quorvane.Event.HISTORY, 2))
                view.pump_until(lambda: recorder.titles[-1] == "one")
                view.zoom(2)
                view.pump_until(lambda: recorder.titles[-1] == "width 50")
        finally:
            quorvane.serve("game", None)
            chosen.close()


if __name__ == "__main__":
    unittest.main()
