#!/usr/bin/env python3
"""quorvane-view end to end: a real window on a private Xvfb, driven with xdotool, checked by the
lines the page logs (the viewer writes them on standard error as "console: ...") and by
screenshots of the window.

usage: view_test.py VIEWER PAGES_DIR
       interactive|transparent|dialogs|sound|page_text|tiled|files|arguments
Exits 0 on success, 1 on failure, 77 when no X server can be started here.
"""

import array
import os
import re
import struct
import subprocess
import socket
import sys
import tempfile
import threading
import time
import urllib.request

SKIP = 77
STEP_TIMEOUT = 60  # seconds; generous, for a loaded machine and sanitizer builds


class Failure(Exception):
    pass


def wait_for(what, condition, timeout=STEP_TIMEOUT, interval=0.05):
    """Polls `condition` until it returns something true, and returns that."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out waiting for {what}")
        time.sleep(interval)


class Display:
    """A private Xvfb; -displayfd lets it pick a display number nobody else uses. -noreset: by
    default the server resets whenever its last client leaves, and a viewer connecting during
    that reset (while xdotool polls come and go) is dropped, so SDL falls back to no window."""

    def __init__(self):
        self.process = None
        self.name = None

    def start(self):
        read_end, write_end = os.pipe()
        try:
            self.process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                 "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except OSError:
            return False
        finally:
            os.close(write_end)
        with os.fdopen(read_end) as number:
            line = number.readline().strip()
        if not line:
            self.stop()
            return False
        self.name = ":" + line
        return True

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            self.process.wait()


class Viewer:
    """quorvane-view on the display, with its standard error collected line by line."""

    def __init__(self, viewer, display, *arguments, **environment):
        self.env = dict(os.environ, DISPLAY=display, **environment)
        self.process = subprocess.Popen(
            [viewer, *arguments], env=self.env, stdin=subprocess.PIPE,
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.lines = []
        self.lock = threading.Lock()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        self.window = None

    def _read(self):
        for raw in self.process.stderr:
            line = raw.decode("utf-8", "replace").rstrip("\n")
            print("viewer: " + line, flush=True)
            with self.lock:
                self.lines.append(line)

    def wait_line(self, pattern, after=0):
        """Waits for a line at index `after` or later that matches; returns (index, match)."""
        expression = re.compile(pattern)

        def found():
            if self.process.poll() is not None:
                raise Failure(f"viewer exited ({self.process.returncode}) before: {pattern}")
            with self.lock:
                for index in range(after, len(self.lines)):
                    match = expression.fullmatch(self.lines[index])
                    if match:
                        return index, match
            return None

        return wait_for(f"a line matching {pattern!r}", found)

    def line_count(self):
        with self.lock:
            return len(self.lines)

    def lines_since(self, mark):
        with self.lock:
            return self.lines[mark:]

    def xdotool(self, *arguments):
        result = subprocess.run(["xdotool", *arguments], env=self.env, capture_output=True,
                                text=True, timeout=STEP_TIMEOUT)
        if result.returncode != 0:
            raise Failure(f"xdotool {' '.join(arguments)}: {result.stderr.strip()}")
        return result.stdout.strip()

    def xdotool_then(self, pattern, *arguments):
        """Runs xdotool and waits for a line matching pattern that comes after it."""
        mark = self.line_count()
        self.xdotool(*arguments)
        return self.wait_line(pattern, mark)

    def find_window(self):
        def visible():
            result = subprocess.run(
                ["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)],
                env=self.env, capture_output=True, text=True)
            return result.stdout.split()[:1]

        self.window = wait_for("the viewer's window", visible)[0]
        return self.window

    def window_name(self):
        return self.xdotool("getwindowname", self.window)

    def screenshot(self):
        data = subprocess.run(["xwd", "-silent", "-id", self.window], env=self.env,
                              capture_output=True, check=True, timeout=STEP_TIMEOUT).stdout
        return Picture(data)

    def engine_processes(self):
        """The viewer's children that are WPE's web and network processes."""
        children = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    fields = stat.read()
            except OSError:
                continue
            name = fields[fields.index("(") + 1:fields.rindex(")")]
            parent = int(fields[fields.rindex(")") + 2:].split()[1])
            if parent == self.process.pid and name.startswith("WPE"):
                children.append(int(entry))
        return children

    def quit(self):
        """Ctrl+Q in the focused window: the viewer stops the library and exits with status 0."""
        self.xdotool("windowfocus", "--sync", self.find_window())
        self.xdotool("key", "ctrl+q")
        try:
            status = self.process.wait(timeout=STEP_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure("the viewer did not exit after Ctrl+Q")
        if status != 0:
            raise Failure(f"exit status {status} after Ctrl+Q")

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


class Picture:
    """An xwd dump of a window at 24 or 32 bits per pixel."""

    def __init__(self, data):
        header = struct.unpack(">25I", data[:100])
        header_size, self.width, self.height = header[0], header[4], header[5]
        self.little_endian = header[7] == 0
        self.bytes_per_line, bits_per_pixel, colours = header[12], header[11], header[19]
        if header[15] != 0xFF00 or bits_per_pixel not in (24, 32):
            raise Failure("unexpected screenshot format")
        self.step = bits_per_pixel // 8
        self.data = data[header_size + colours * 12:]

    def pixel(self, x, y):
        at = y * self.bytes_per_line + x * self.step
        value = int.from_bytes(self.data[at:at + self.step],
                               "little" if self.little_endian else "big")
        return (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF


def near(actual, expected, tolerance=4):
    return all(abs(a - e) <= tolerance for a, e in zip(actual, expected))


def check_engine_gone(children):
    """Each engine process is gone, or a zombie left for init to reap."""
    for pid in children:
        try:
            with open(f"/proc/{pid}/stat") as stat:
                fields = stat.read()
        except OSError:
            continue
        if fields[fields.rindex(")") + 2] != "Z":
            raise Failure(f"engine process {pid} still runs after the viewer exited")


def interactive(viewer_path, pages, display):
    page = os.path.join(pages, "interactive.html")
    viewer = Viewer(viewer_path, display, page, "--size", "640x480")
    try:
        viewer.wait_line(r"console: ready 640x480")
        window = viewer.find_window()

        # Queries: the built-in echo answers, anything else fails; the title follows the page's.
        viewer.wait_line(r"console: echo hello ü")
        viewer.wait_line(r"console: weather failed 404 no handler")
        wait_for("the window title", lambda: viewer.window_name() == "Answered: hello ü")

        # A click focuses the field.
        viewer.xdotool("windowfocus", "--sync", window)
        viewer.xdotool("mousemove", "--window", window, "100", "35", "click", "1")
        viewer.wait_line(r"console: focus field")

        # Text input opens once the viewer hears of the focused field, a moment after the page
        # logs it; a probe character is typed until one arrives.
        def probe():
            mark = viewer.line_count()
            viewer.xdotool("type", "a")
            try:
                return wait_for("probe", lambda: any(
                    line.startswith("console: value ") for line in viewer.lines_since(mark)),
                    timeout=3)
            except Failure:
                return None
        wait_for("text input to open", probe, interval=0)
        mark = viewer.line_count()
        # xdotool types é, which the keyboard lacks, on a key it maps for the moment: the delay
        # leaves the map in place while the viewer reads the key.
        viewer.xdotool("type", "--delay", "600", "Hé")
        index, _ = viewer.wait_line(r'console: value "a+Hé"', mark)
        viewer.xdotool("key", "BackSpace")
        viewer.wait_line(r'console: value "a+H"', index + 1)

        # The wheel scrolls the page.
        viewer.xdotool("mousemove", "--window", window, "400", "300", "click", "5")
        viewer.wait_line(r"console: scrollY [1-9]\d*")

        # A select's popup shows in the window (its highlighted row), and keys choose in it.
        viewer.xdotool("mousemove", "--window", window, "100", "95", "click", "1")

        def popup_shows():
            picture = viewer.screenshot()
            return any(near(picture.pixel(x, y), (42, 100, 200), 2)
                       for y in range(112, 200, 2) for x in range(30, 200, 10))
        wait_for("the select's popup", popup_shows, interval=0.2)
        viewer.xdotool("key", "Down", "Return")
        viewer.wait_line(r"console: change second")

        # The window's size reaches the page.
        viewer.xdotool("windowsize", window, "800", "500")
        viewer.wait_line(r"console: innerWidth 800")

        # Ctrl+= zooms in a step at a time (1.1, then 1.25) and Ctrl+0 back to 1: CSS pixels
        # grow, the window keeps its size.
        viewer.xdotool_then(r"console: innerWidth 640", "key", "ctrl+equal", "ctrl+equal")
        viewer.xdotool_then(r"console: innerWidth 800", "key", "ctrl+0")

        # Ctrl+R loads the page again; Ctrl+L loads what is typed on standard input.
        viewer.xdotool_then(r"console: ready 800x500", "key", "ctrl+r")
        viewer.xdotool("key", "ctrl+l")
        viewer.process.stdin.write(
            b"data:text/html,<script>onpageshow = () => console.log('typed address')</script>\n")
        viewer.process.stdin.flush()
        viewer.wait_line(r"(address to load: )?console: typed address")

        # Alt+Left goes back to the test page, Alt+Right forward again (each page may come
        # from WebKit's page cache, which shows it again without running its script).
        viewer.xdotool_then(r"console: pageshow", "key", "alt+Left")
        viewer.xdotool_then(r"console: typed address", "key", "alt+Right")

        # Ctrl+Q leaves no engine process behind.
        children = wait_for("the engine's processes", viewer.engine_processes)
        viewer.quit()
        check_engine_gone(children)
    finally:
        viewer.kill()


def transparent(viewer_path, pages, display):
    page = os.path.join(pages, "transparent.html")
    viewer = Viewer(viewer_path, display, page, "--size", "320x240", "--transparent")
    try:
        viewer.wait_line(r"console: ready")
        viewer.find_window()
        light, dark = (204, 204, 204), (153, 153, 153)
        # A premultiplied half-transparent blue over each grey, and the checkerboard's cells
        # (16 pixels, light at the top left) wherever the page leaves its background out.
        expected = {
            (40, 40): (255, 0, 0),
            (136, 8): (102, 102, 230),
            (152, 8): (76, 76, 204),
            (276, 120): light,
            (260, 120): dark,
            (8, 200): light,
            (24, 200): dark,
        }

        def drawn():
            picture = viewer.screenshot()
            return all(near(picture.pixel(x, y), colour) for (x, y), colour in expected.items())
        try:
            wait_for("the page over a checkerboard", drawn, interval=0.2)
        except Failure:
            picture = viewer.screenshot()
            seen = {point: picture.pixel(*point) for point in expected}
            raise Failure(f"expected {expected}, saw {seen}")
        viewer.quit()
    finally:
        viewer.kill()


def dialogs(viewer_path, pages, display):
    viewer = Viewer(viewer_path, display, os.path.join(pages, "dialogs.html"), "--size", "320x240")
    try:
        def box_titled(title):
            # SDL types the box's title in a way xdotool's name search skips: ask each window.
            listed = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", ""],
                                    env=viewer.env, capture_output=True, text=True).stdout
            for window in listed.split():
                named = subprocess.run(["xdotool", "getwindowname", window], env=viewer.env,
                                       capture_output=True, text=True).stdout.strip()
                if named == title:
                    return window
            return None

        def answer(title, key, line):
            box = wait_for(f"a message box titled {title!r}", lambda: box_titled(title))
            viewer.xdotool("windowfocus", "--sync", box)
            viewer.xdotool("key", key)
            viewer.wait_line(line)

        # Return takes OK, Escape takes Cancel; a prompt accepted answers with empty text.
        answer("The page asks", "Return", r"console: confirm true")
        answer("The page asks", "Return", r'console: prompt ""')
        answer("The page says", "Escape", r"console: alert closed")
        answer("The page asks", "Escape", r"console: confirm false")
        viewer.quit()
    finally:
        viewer.kill()


def files(viewer_path, pages, display):
    """The inspector lists the page at --inspect's port; a file input's chooser asks for paths
    on standard input, and the page reads the files typed there; a download is saved in
    --downloads' directory."""
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
    folder = tempfile.mkdtemp(prefix="quorvane-view-files-")
    paths = []
    for name, text in (("one.txt", "first"), ("two.txt", "second")):
        paths.append(os.path.join(folder, name))
        with open(paths[-1], "w") as file:
            file.write(text)
    viewer = Viewer(viewer_path, display, os.path.join(pages, "files.html"), "--size", "320x240",
                    "--inspect", str(port), "--downloads", folder)
    try:
        viewer.wait_line(r"console: ready")
        window = viewer.find_window()

        def listing():
            try:
                with urllib.request.urlopen(f"http://127.0.0.1:{port}/", timeout=5) as answer:
                    page = answer.read().decode("utf-8", "replace")
            except OSError:
                return None
            return "Files page" in page
        wait_for("the page in the inspector's listing", listing, interval=0.5)

        # The prompt ends in no line break: the page's line follows it on the same line.
        viewer.xdotool("mousemove", "--window", window, "100", "100", "click", "1")
        viewer.process.stdin.write(("\n".join(paths) + "\n\n").encode())
        viewer.process.stdin.flush()
        viewer.wait_line(r"files for the page \(\.txt,text/plain\), one a line, an empty line "
                         r"ends: console: files one\.txt=first\|two\.txt=second")

        # A link over the whole page that downloads its text.
        viewer.xdotool("key", "ctrl+l")
        viewer.process.stdin.write(
            b"data:text/html,<a download=saved.txt href='data:text/plain,hello' "
            b"style='position:fixed;inset:0'>save</a><script>console.log('link')</script>\n")
        viewer.process.stdin.flush()
        viewer.wait_line(r"(address to load: )?console: link")
        index, started = viewer.xdotool_then(r"download (\d+): data:text/plain,hello",
                                             "mousemove", "--window", window, "100", "100",
                                             "click", "1")
        saved = os.path.join(folder, "saved.txt")
        viewer.wait_line(rf"download {started.group(1)} saved: {re.escape(saved)}", index)
        paths.append(saved)
        with open(saved) as file:
            if file.read() != "hello":
                raise Failure("the download was not saved whole")
        viewer.quit()
    finally:
        viewer.kill()
        for path in paths:
            if os.path.exists(path):
                os.remove(path)
        os.rmdir(folder)


def page_text(viewer_path, pages, display):
    page = os.path.join(pages, "page_text.html")
    viewer = Viewer(viewer_path, display, page, "--size", "160x120")
    try:
        viewer.wait_line(r"console: logged")
        # Control characters are shown as escapes; none reaches the terminal.
        viewer.wait_line(r"console: colour \\x1b\[31mred\\x1b\[0m, bell \\x07, "
                         r"title \\x1b\]0;owned\\x07, csi \\u009b2J, two\\nlines, ü")
        for line in viewer.lines_since(0):
            if line.startswith("console") and any(
                    ord(c) < 0x20 or 0x7F <= ord(c) <= 0x9F for c in line):
                raise Failure(f"a control character reached the terminal: {line!r}")
        viewer.quit()
    finally:
        viewer.kill()


def tiled(viewer_path, pages, display):
    """Two pages side by side: the second is a created view, without the main view's events in
    a library that cannot give them, so it is checked by its pixels."""
    page = "file://" + os.path.abspath(os.path.join(pages, "tiled.html"))
    viewer = Viewer(viewer_path, display, page + "?name=first", page + "?name=second",
                    "--size", "640x240")
    blue, red, green = (0, 0, 200), (200, 0, 0), (0, 160, 0)
    try:
        viewer.wait_line(r"console: ready first 320x240")
        window = viewer.find_window()

        def colours(first, second):
            """Both tiles show the colours (a point near each one's bottom right corner)."""
            def shown():
                picture = viewer.screenshot()
                left = picture.pixel(picture.width // 2 - 20, picture.height - 20)
                right = picture.pixel(picture.width - 20, picture.height - 20)
                return near(left, first) and near(right, second)
            try:
                wait_for(f"tiles of {first} and {second}", shown, interval=0.2)
            except Failure:
                picture = viewer.screenshot()
                seen = (picture.pixel(picture.width // 2 - 20, picture.height - 20),
                        picture.pixel(picture.width - 20, picture.height - 20))
                raise Failure(f"expected tiles of {first} and {second}, saw {seen}")
        colours(blue, red)

        # A click in the second page gives it the keyboard: typing reaches it and it alone.
        viewer.xdotool("windowfocus", "--sync", window)
        viewer.xdotool("mousemove", "--window", window, "480", "120", "click", "1")

        def typed_into_second():
            viewer.xdotool("type", "x")
            try:
                colours(blue, green)
                return True
            except Failure:
                return False
        wait_for("text in the second page", lambda: typed_into_second(), interval=0.5)
        if any(line.startswith("console: value first") for line in viewer.lines_since(0)):
            raise Failure("text typed into the second page reached the first")

        # The window's new size is shared out again.
        viewer.xdotool_then(r"console: size first 400x300", "windowsize", window, "800", "300")
        viewer.quit()
    finally:
        viewer.kill()


def cycle_starts(samples, rate=48000):
    """Where the tone's cycles rise through zero: the rises followed, within half a 440 Hz
    period, by a loud peak (resampling rings around zero where a sound stops)."""
    half_period = rate // 880
    return [i for i in range(1, len(samples))
            if samples[i - 1] < 0 <= samples[i] and max(samples[i:i + half_period]) > 3000]


def sound(viewer_path, pages, display):
    # SDL's "disk" audio driver plays into a file, at the pace of a real device: 16-bit stereo
    # at 48 kHz, the rate the viewer asks for when the device names none.
    rate = 48000
    played = os.path.join(os.environ.get("TMPDIR", "/tmp"), f"quorvane-view-{os.getpid()}.raw")
    viewer = Viewer(viewer_path, display, os.path.join(pages, "sound.html"), "--size", "160x120",
                    SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=played)
    try:
        viewer.wait_line(r"console: playing")
        viewer.wait_line(r"console: ended")

        def tone():
            """The left and right channels from the tone's first loud sample to its last, once
            nearly all its cycles have played and then a third of a second of silence."""
            samples = array.array("h")
            with open(played, "rb") as file:
                data = file.read()
            samples.frombytes(data[:len(data) // 4 * 4])
            left, right = samples[0::2], samples[1::2]
            loud = [i for i, sample in enumerate(left) if abs(sample) > 3000]
            if not loud or len(left) - loud[-1] < rate // 3:
                return None
            left, right = left[loud[0]:loud[-1] + 1], right[loud[0]:loud[-1] + 1]
            return (left, right) if len(cycle_starts(left)) >= 430 else None
        left, right = wait_for("the tone to be played", tone, interval=0.2)
        viewer.quit()

        # Counted in whole cycles and timed cycle by cycle, so that a gap where the device ran
        # dry (a machine too busy to keep it fed) changes neither.
        rising = cycle_starts(left)
        periods = sorted(b - a for a, b in zip(rising, rising[1:]))
        pitch = rate / periods[len(periods) // 2] if periods else 0
        print(f"tone: {len(rising)} cycles at {pitch:.1f} Hz")
        if not 430 <= len(rising) <= 450:
            raise Failure(f"the tone's 440 cycles played as {len(rising)}")
        if abs(pitch - 440) > 5:
            raise Failure(f"the 440 Hz tone played at {pitch:.1f} Hz")
        if any(abs(l - r) > 2 for l, r in zip(left, right)):
            raise Failure("the mono tone differs between the channels")
    finally:
        viewer.kill()
        if os.path.exists(played):
            os.remove(played)


def arguments(viewer_path):
    for bad in ([], ["--size", "0x10", "page.html"], ["--scale", "9", "page.html"],
                ["--frame-rate", "61", "page.html"], ["--inspect", "0", "page.html"],
                ["a.html", ""], ["--nope", "a.html"]):
        result = subprocess.run([viewer_path, *bad], capture_output=True, text=True,
                                timeout=STEP_TIMEOUT)
        if result.returncode != 2 or not result.stderr.startswith("usage: quorvane-view"):
            raise Failure(f"{bad}: status {result.returncode}, stderr {result.stderr!r}")


def main():
    viewer_path, pages, scenario = sys.argv[1:4]
    try:
        if scenario == "arguments":
            arguments(viewer_path)
        else:
            display = Display()
            if not display.start():
                print("no X server could be started (Xvfb): skipped")
                return SKIP
            try:
                scenarios = {"interactive": interactive, "transparent": transparent,
                             "dialogs": dialogs, "sound": sound, "page_text": page_text,
                             "tiled": tiled, "files": files}
                scenarios[scenario](viewer_path, pages, display.name)
            finally:
                display.stop()
    except Failure as failure:
        print(f"FAILED: {failure}")
        return 1
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
