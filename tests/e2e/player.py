"""Drives the real program as a player does: a private X server, a fresh program directory with
the sample data, input only through X (synthetic pointer and key events of the XTEST extension,
as xdotool sends them), and what the player sees (screenshots of the
window) plus the game's event trace (CORVANE_TRACE=1) as the observations.

    from player import Player
    with Player(sys.argv[1], name="rifleman") as p:
        p.new_game()                        # language, title, menus, briefing, loading: play
        p.key_down("w"); p.sleep(1); p.key_up("w")
        shot = p.shot("after-walk")         # RGB picture of the window, saved as PNG
        p.wait_event("kill", timeout=20)    # a trace line "TRACE kill npc=.. by=.. ms=.."

Everything is bounded: each wait has a timeout, and the whole case a watchdog (a few times its
usual length in seconds of wall time) after which the next call fails. The timeouts and the
pauses run on the game's pace (Player.clock): the trace says how many frames the game made each
second, and on a busy machine that draws fewer frames than its 25 a second, a second of waiting
lasts as much longer (and while the game gets no processor at all, its lines stop and so does
the clock), so a slow machine makes a slow case, not a failed one. A soldier shot down on the
way goes on from the last checkpoint as a player does (Player.survive: the death screen's
continue, then the stretch again). On leaving the `with` block the game and the X server
are stopped by their process ids; on a failure the last screenshot, the trace and the game's
output are kept in a directory named in the failure message.
"""

import ctypes
import ctypes.util
import fcntl
import os
import re
import shutil
import select
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

WIDTH, HEIGHT = 480, 320

# The game states as the trace's "state" events number them.
GS_LANGUAGE = 1
GS_TITLE = 2
GS_MENUS = 30
GS_PLAY = 20
GS_LEVEL_LOADING = 40
GS_BRIEFING = 41
GS_LEVEL_READY = 45
GS_PLAYER_DEAD = 58
GS_LEVEL_WON = 59
GS_PAUSE = 70
GS_END_SCREEN = 89
GS_STATISTICS = 90

# The death screen's first choice (continue from the last checkpoint), and the cut-scene's
# skip band along the bottom of the screen.
DEATH_CONTINUE = (240, 129)
SKIP_SCENE = (240, 300)


# The loop's cap: one turn per 40 ms, 25 frames a second when nothing holds the game back.
FULL_FRAME_RATE = 25.0
# The slowest pace a wait is stretched to (a game that draws nothing at all is left to the watchdog).
SLOWEST_PACE = 0.05
# How far the clock runs on past the play the trace's last "frames" line reported (they come
# about once a second).
AHEAD = 1.5
# How long, at the game's pace, a page has to follow a press it took before the tap is given
# again.
PRESS_TAKES = 10.0
# A case's watchdog: this many times its usual length, and below the ctest time-out of the
# player's suite (tests/CMakeLists.txt), so a hung case still keeps its evidence.
WATCHDOG_FACTOR = 3.0
WATCHDOG_MOST = 540.0


class CaseFailed(Exception):
    pass


class Event:
    """One trace line: "TRACE <kind> key=value ... ms=<clock>"."""

    def __init__(self, kind, fields, line):
        self.kind = kind
        self.fields = fields
        self.line = line

    def __getitem__(self, key):
        return self.fields[key]

    def get(self, key, default=None):
        return self.fields.get(key, default)

    def int(self, key, default=None):
        try:
            return int(self.fields[key])
        except (KeyError, ValueError):
            return default

    def floats(self, key):
        """A comma-separated value ("pos=1,2,3") as floats."""
        return [float(v) for v in self.fields[key].split(",")]

    def __repr__(self):
        return self.line


def parse_trace_line(line):
    # A worker's output without its end of line can run into the front of a trace line.
    at = line.find("TRACE ")
    if at < 0:
        return None
    line = line[at:]
    words = line[6:].split()
    if not words:
        return None
    fields = {}
    for word in words[1:]:
        key, sep, value = word.partition("=")
        if sep:
            fields[key] = value
    return Event(words[0], fields, line.rstrip("\n"))


class Image:
    """An RGB picture of the window: pixel(x, y) -> (r, g, b)."""

    def __init__(self, width, height, rgb):
        self.width = width
        self.height = height
        self.rgb = rgb

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def near(self, x, y, colour, tolerance=8):
        return all(abs(a - b) <= tolerance for a, b in zip(self.pixel(x, y), colour))

    def count(self, predicate, box=None):
        """How many pixels of the box (x, y, w, h; all by default) satisfy predicate(r, g, b)."""
        x0, y0, w, h = box or (0, 0, self.width, self.height)
        n = 0
        for y in range(y0, y0 + h):
            row = (y * self.width) * 3
            for x in range(x0, x0 + w):
                i = row + x * 3
                if predicate(self.rgb[i], self.rgb[i + 1], self.rgb[i + 2]):
                    n += 1
        return n

    def difference(self, other, box=None, tolerance=24):
        """How many pixels of the box differ from other's by more than tolerance on a channel."""
        x0, y0, w, h = box or (0, 0, self.width, self.height)
        n = 0
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                i = (y * self.width + x) * 3
                a = self.rgb[i:i + 3]
                b = other.rgb[i:i + 3]
                if abs(a[0] - b[0]) > tolerance or abs(a[1] - b[1]) > tolerance or abs(a[2] - b[2]) > tolerance:
                    n += 1
        return n

    def save_png(self, path):
        raw = bytearray()
        stride = self.width * 3
        for y in range(self.height):
            raw.append(0)
            raw += self.rgb[y * stride:(y + 1) * stride]

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 6)))
            f.write(chunk(b"IEND", b""))


class _XImage(ctypes.Structure):
    _fields_ = [
        ("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
        ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
        ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
        ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong),
        ("blue_mask", ctypes.c_ulong),
    ]


class _X:
    """Reads the window's pixels through Xlib (what xwd does, without a converter) and sends
    input through the XTEST extension (what xdotool does, without a process per event)."""

    def __init__(self, display):
        name = ctypes.util.find_library("X11") or "libX11.so.6"
        self.lib = ctypes.CDLL(name)
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.lib.XStringToKeysym.restype = ctypes.c_ulong
        self.lib.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.lib.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.lib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.lib.XFlush.argtypes = [ctypes.c_void_p]
        self.lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.lib.XTranslateCoordinates.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
            ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong)]
        self.lib.XDefaultRootWindow.restype = ctypes.c_ulong
        self.lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.lib.XOpenDisplay.restype = ctypes.c_void_p
        self.lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.lib.XGetImage.restype = ctypes.POINTER(_XImage)
        self.lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                       ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.lib.XDestroyImage.argtypes = [ctypes.POINTER(_XImage)]
        self.lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = self.lib.XOpenDisplay(display.encode())
        if not self.display:
            raise CaseFailed("cannot open the X display %s" % display)

    def grab(self, window, width, height):
        all_planes = 0xFFFFFFFF
        z_pixmap = 2
        image = self.lib.XGetImage(self.display, window, 0, 0, width, height, all_planes, z_pixmap)
        if not image:
            return None
        im = image.contents
        try:
            if im.bits_per_pixel != 32:
                raise CaseFailed("unexpected X image depth %d" % im.bits_per_pixel)
            raw = ctypes.string_at(im.data, im.bytes_per_line * im.height)
            rgb = bytearray(im.width * im.height * 3)
            for y in range(im.height):
                row = raw[y * im.bytes_per_line:y * im.bytes_per_line + im.width * 4]
                # 32-bit TrueColor, least significant byte first: B, G, R, X.
                rgb[y * im.width * 3:(y + 1) * im.width * 3] = bytes(
                    b for px in zip(row[2::4], row[1::4], row[0::4]) for b in px)
            return Image(im.width, im.height, rgb)
        finally:
            self.lib.XDestroyImage(image)

    def window_origin(self, window):
        """Where the window's (0, 0) lies on the screen."""
        x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        self.lib.XTranslateCoordinates(self.display, window, self.lib.XDefaultRootWindow(self.display), 0, 0,
                                       ctypes.byref(x), ctypes.byref(y), ctypes.byref(child))
        return x.value, y.value

    def motion(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.display, -1, int(x), int(y), 0)
        self.lib.XSync(self.display, 0)

    def button(self, button, down):
        self.xtst.XTestFakeButtonEvent(self.display, button, 1 if down else 0, 0)
        self.lib.XSync(self.display, 0)

    def key(self, name, down):
        keysym = self.lib.XStringToKeysym(name.encode())
        code = self.lib.XKeysymToKeycode(self.display, keysym) if keysym else 0
        if not code:
            raise CaseFailed("no key code for the key %r" % name)
        self.xtst.XTestFakeKeyEvent(self.display, code, 1 if down else 0, 0)
        self.lib.XSync(self.display, 0)

    def close(self):
        if self.display:
            self.lib.XCloseDisplay(self.display)
            self.display = None


def _find_data_writer(program):
    here = os.path.dirname(os.path.abspath(program))
    writer = os.path.join(here, "tools", "datakit", "make-sample-data")
    return writer if os.access(writer, os.X_OK) else None


SAMPLE_TABLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "datakit", "sample")


def _written_data(writer):
    """The folder the writer's sample set is written to once and every case copies: written again
    when the writer or a text table it reads changes. Cases running side by side take turns on a
    lock, so the second finds the first one's set."""
    newest = 0
    for folder, _, files in os.walk(SAMPLE_TABLES):
        for name in files:
            newest = max(newest, os.stat(os.path.join(folder, name)).st_mtime_ns)
    stat = os.stat(writer)
    here = os.path.dirname(writer)
    key = "e2e-data-%d-%d-%d" % (stat.st_mtime_ns, stat.st_size, newest)
    written = os.path.join(here, key)
    with open(os.path.join(here, "e2e-data.lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not os.path.isdir(written):
            for entry in os.listdir(here):
                if entry.startswith("e2e-data-"):
                    shutil.rmtree(os.path.join(here, entry), ignore_errors=True)
            partial = written + ".partial"
            os.mkdir(partial)
            subprocess.run([writer, partial + "/"], check=True, stdout=subprocess.DEVNULL, timeout=120)
            os.rename(partial, written)
    return written


class Player:
    def __init__(self, program, name="case", budget=90.0, lang="C.UTF-8", env=None, watch=None, unkept=()):
        """budget: the case's usual length in seconds; the watchdog that stops a hang is a few
        times that. watch: called with every trace event as it is read; the kinds named in
        unkept go to it alone and are not kept in the trace (a play of hours writes a view line
        every frame and a line of every soldier every second, more than a case can keep)."""
        self.watch = watch
        self.unkept = frozenset(unkept)
        self.program = os.path.abspath(program)
        self.name = name
        self.watchdog = max(budget, min(budget * WATCHDOG_FACTOR, WATCHDOG_MOST))
        self.deadline = time.monotonic() + self.watchdog
        # The game's pace: the share of its full frame rate it made over the last second the
        # trace reported; the seconds of play its "frames" lines reported so far, when the
        # last one was read, and the most the clock has said.
        self.pace = 1.0
        self.paced = 0.0
        self.paced_wall = time.monotonic()
        self.paced_said = 0.0
        self.frames_ms = None
        self.lang = lang
        self.extra_env = env or {}
        self.work = tempfile.mkdtemp(prefix="corvane-e2e-%s." % name)
        self.xvfb = None
        self.game = None
        self.window = None
        self.display = None
        self.x = None
        self.trace_pos = 0
        self.trace = []
        self.last_shot = None
        self.shots = 0
        self.keys_down = set()
        self.origin = (0, 0)
        self.buttons_down = set()
        self.failed = False

    # ---- life cycle

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.failed = True
            self.stop()
            raise
        return self

    def __exit__(self, kind, value, tb):
        if kind is not None:
            self.failed = True
            self._keep_evidence(value)
        self.stop()
        return False

    def start(self):
        self._write_data()
        self._start_x()
        env = dict(os.environ)
        env.pop("SDL_VIDEODRIVER", None)
        env.update({
            "DISPLAY": self.display,
            "SDL_AUDIODRIVER": "dummy",
            "CORVANE_TRACE": "1",
            "LANG": self.lang,
            # The X11 and GL drivers keep blocks to process exit (sanitizer builds).
            "ASAN_OPTIONS": (os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":"),
        })
        env.pop("LC_ALL", None)
        env.pop("LC_MESSAGES", None)
        env.update(self.extra_env)
        self.log = open(os.path.join(self.work, "game.log"), "wb")
        self.game = subprocess.Popen([os.path.join(self.work, "corvane")], cwd=self.work, env=env,
                                     stdout=self.log, stderr=subprocess.STDOUT, start_new_session=True)
        self.find_window(60)

    def find_window(self, seconds):
        """Waits for the game's window (captioned Corvane) and takes its place on the screen."""
        self.x = _X(self.display)
        for _ in range(seconds * 10):
            out = subprocess.run(["xdotool", "search", "--name", "^Corvane$"], env=self._xenv(),
                                 capture_output=True, text=True).stdout.split()
            if out:
                self.window = int(out[0])
                break
            if self.game.poll() is not None:
                raise CaseFailed("the game ended before its window opened")
            time.sleep(0.1)
        if self.window is None:
            raise CaseFailed("no window captioned Corvane within %d s" % seconds)
        self.origin = self.x.window_origin(self.window)

    def stop(self):
        if self.x is not None:
            try:
                for key in list(self.keys_down):
                    self.x.key(key, False)
                for button in list(self.buttons_down):
                    self.x.button(button, False)
            except CaseFailed:
                pass
        if self.x is not None:
            self.x.close()
            self.x = None
        for proc, grace in ((self.game, 10.0), (self.xvfb, 5.0)):
            if proc is None or proc.poll() is not None:
                continue
            try:
                os.killpg(proc.pid, signal.SIGTERM)
            except ProcessLookupError:
                continue
            try:
                proc.wait(grace)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(proc.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                proc.wait()
        if getattr(self, "log", None) is not None:
            self.log.close()
            self.log = None
        if not self.failed and not os.environ.get("CORVANE_E2E_KEEP"):
            shutil.rmtree(self.work, ignore_errors=True)
        else:
            print("player: the case's directory (screens, trace, game output) is %s" % self.work)

    def _write_data(self):
        os.symlink(self.program, os.path.join(self.work, "corvane"))
        writer = _find_data_writer(self.program)
        if writer is not None:
            shutil.copytree(_written_data(writer), self.work, dirs_exist_ok=True)
            return
        # No writer beside the program: take the data files the build wrote beside it.
        here = os.path.dirname(self.program)
        copied = 0
        for entry in os.listdir(here):
            if entry.endswith((".bin", ".bar")):
                shutil.copy(os.path.join(here, entry), self.work)
                copied += 1
        if copied == 0:
            raise CaseFailed("no sample data beside %s and no make-sample-data to write it" % self.program)

    def _start_x(self):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (WIDTH, HEIGHT), "-noreset",
             "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=open(os.path.join(self.work, "xvfb.log"), "wb"),
            start_new_session=True)
        os.close(write_end)
        # The server writes its display's number, then a newline, once it listens; until the
        # newline it is not ready, and a reader gone by then makes it quit. On a busy machine
        # its start can take many seconds: only a server that says nothing for a minute and a
        # half is taken as not starting.
        number = b""
        deadline = time.monotonic() + 90
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([read_end], [], [], left)[0]:
                break
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.endswith(b"\n"):
            raise CaseFailed("Xvfb did not start")
        self.display = ":" + number.decode().strip()

    def _xenv(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        return env

    def _check_budget(self):
        if time.monotonic() > self.deadline:
            raise CaseFailed("the case hung: it ran past its watchdog of %.0f s" % self.watchdog)
        if self.game is not None and self.game.poll() is not None:
            raise CaseFailed("the game ended (exit code %s)" % self.game.returncode)

    # ---- input (X events only)

    def move(self, x, y):
        """The pointer to (x, y) of the window (480 x 320, origin top left)."""
        self._check_budget()
        self.x.motion(self.origin[0] + x, self.origin[1] + y)

    def down(self, x=None, y=None, button=1):
        if x is not None:
            self.move(x, y)
        self.x.button(button, True)
        self.buttons_down.add(button)

    def up(self, x=None, y=None, button=1):
        if x is not None:
            self.move(x, y)
        self.x.button(button, False)
        self.buttons_down.discard(button)

    def tap(self, x, y, hold=0.1):
        self.down(x, y)
        time.sleep(hold)
        self.up()

    def drag(self, x0, y0, x1, y1, duration=0.5, steps=10, release=True):
        """Presses at (x0, y0), moves to (x1, y1) in steps over duration seconds, releases."""
        self.down(x0, y0)
        for i in range(1, steps + 1):
            time.sleep(duration / steps)
            self.move(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps)
        if release:
            time.sleep(0.05)
            self.up()

    def key_down(self, key):
        """Presses a key by its X name ("w", "Left", "Escape", "space", "Return")."""
        self._check_budget()
        self.x.key(key, True)
        self.keys_down.add(key)

    def key_up(self, key):
        self.x.key(key, False)
        self.keys_down.discard(key)

    def key(self, key, hold=0.1):
        self.key_down(key)
        time.sleep(hold)
        self.key_up(key)

    def clock(self):
        """Seconds at the game's pace: real time while the game makes its full 25 frames a
        second, slower by as much as it falls short. The trace's "frames" line each second
        says how many it made; between two lines the clock goes on at the last one's pace, but
        never more than AHEAD beyond what the lines reported: a game that gets no processor
        for seconds on a busy machine (its lines stop) holds the clock, so no wait runs out
        while the game stands still. Every wait and pause of a case counts on it."""
        self._read_trace()
        ahead = min((time.monotonic() - self.paced_wall) * self.pace, AHEAD)
        self.paced_said = max(self.paced_said, self.paced + ahead)
        return self.paced_said

    def sleep(self, seconds):
        """Lets the game run `seconds` at its pace."""
        end = self.clock() + seconds
        while True:
            self._check_budget()
            left = end - self.clock()
            if left <= 0:
                return
            time.sleep(min(0.1, left))

    # ---- observations

    def shot(self, name=None):
        """The window as the player sees it now; saved as <name>.png in the case's directory."""
        self._check_budget()
        image = self.x.grab(self.window, WIDTH, HEIGHT)
        if image is None:
            raise CaseFailed("the window could not be read")
        self.last_shot = image
        self.shots += 1
        if name:
            image.save_png(os.path.join(self.work, name + ".png"))
        return image

    def events(self, kind=None):
        """Every trace event so far (of one kind, if given), oldest first."""
        self._read_trace()
        return [e for e in self.trace if kind is None or e.kind == kind]

    def mark(self):
        """A position in the trace; wait_event(after=mark) looks only at later events."""
        self._read_trace()
        return len(self.trace)

    def wait_event(self, kind, timeout=10.0, where=None, after=0):
        """The first event of the kind (passing where(event)) after the mark, waiting up to timeout
        (at the game's pace)."""
        end = self.clock() + timeout
        while True:
            now = self.clock()
            for e in self.trace[after:]:
                if e.kind == kind and (where is None or where(e)):
                    return e
            if now > end:
                return None
            self._check_budget()
            time.sleep(0.05)

    def state(self):
        """The game state the trace last reported (None before the first change)."""
        changes = self.events("state")
        return changes[-1].int("to") if changes else None

    def wait_state(self, state, timeout=15.0):
        end = self.clock() + timeout
        while self.clock() < end:
            if self.state() == state:
                return True
            self._check_budget()
            time.sleep(0.05)
        return self.state() == state

    def player(self):
        """The last once-a-second line about the player actor (position, yaw, life), or None."""
        lines = self.events("player")
        return lines[-1] if lines else None

    def _read_trace(self):
        path = os.path.join(self.work, "game.log")
        with open(path, "rb") as f:
            f.seek(self.trace_pos)
            data = f.read()
        end = data.rfind(b"\n")
        if end < 0:
            return
        self.trace_pos += end + 1
        for line in data[:end + 1].decode("utf-8", "replace").splitlines():
            e = parse_trace_line(line)
            if e is None:
                continue
            if self.watch is not None:
                self.watch(e)
            if e.kind in self.unkept:
                continue
            self.trace.append(e)
            if e.kind == "frames":
                self._paced_by(e)

    def _paced_by(self, frames):
        """Takes the game's pace from a "frames count=N ... ms=T" line: N frames since the
        last such line, T the game's clock."""
        count, ms = frames.int("count", 0), frames.int("ms")
        if ms is None:
            return
        if self.frames_ms is not None and ms > self.frames_ms:
            # The play those frames made (the game's full rate at most), and their pace for
            # the time until the next line.
            seconds = (ms - self.frames_ms) / 1000.0
            self.paced += min(seconds, count / FULL_FRAME_RATE)
            self.pace = max(SLOWEST_PACE, min(1.0, count / FULL_FRAME_RATE / seconds))
        self.paced_wall = time.monotonic()
        self.frames_ms = ms

    def fail(self, message):
        raise CaseFailed(message)

    def _keep_evidence(self, error):
        try:
            if self.x is not None and self.game is not None and self.game.poll() is None:
                self.shot("failed")
        except Exception:
            pass
        print("player: %s failed: %s" % (self.name, error))
        try:
            with open(os.path.join(self.work, "game.log"), "rb") as f:
                tail = f.read().decode("utf-8", "replace").splitlines()[-40:]
            print("player: the game's last lines:\n  " + "\n  ".join(tail))
        except OSError:
            pass

    # ---- the way into play

    def advance_until(self, x, y, done, what, tries=10, wait=3.0):
        """Taps (x, y) until done() holds: a tap on a page that is still fading in is not taken.
        A tap a menu page took (its "press" line) is not given again for a while: on a busy
        machine the page it leads to can come seconds later, and the next tap would land there."""
        for _ in range(tries):
            mark = self.mark()
            self.tap(x, y)
            end = self.clock() + wait
            taken = False
            while self.clock() < end:
                if done():
                    return
                if not taken and any(e.kind == "press" for e in self.trace[mark:]):
                    taken = True
                    end = max(end, self.clock() + PRESS_TAKES)
                self._check_budget()
                time.sleep(0.1)
        raise CaseFailed("taps at %d,%d did not bring up %s" % (x, y, what))

    # ---- a death on the way

    def fell_since(self, mark):
        """Whether the soldier fell after the mark: the trace's "player-dead" line, the death
        state, or a last player line with no life left."""
        if any(e.kind == "player-dead" for e in self.events()[mark:]):
            return True
        if self.state() == GS_PLAYER_DEAD:
            return True
        last = [e for e in self.trace[mark:] if e.kind == "player"]
        return bool(last) and last[-1].int("life", 1) <= 0

    def continue_from_checkpoint(self):
        """The death screen's first choice, as a player takes it: once the red veil is up and
        the choices take a tap, a tap on continue until play comes back (at the last
        checkpoint); then the first player line of the new life. The fingers come off the
        keys and the screen first."""
        for key in list(self.keys_down):
            self.key_up(key)
        for button in list(self.buttons_down):
            self.up(button=button)
        end = self.clock() + 20.0
        skipped = None
        while self.state() != GS_PLAYER_DEAD:
            now = self.clock()
            if now > end:
                raise CaseFailed("the soldier fell but no death screen came (state %s)" % self.state())
            last = self.player()
            if last is not None and last.get("scene") == "1" and (skipped is None or now - skipped > 2.0):
                # Killed as a scene began: it is skipped for the death screen to come.
                self.tap(*SKIP_SCENE)
                skipped = now
            self._check_budget()
            time.sleep(0.1)
        self.shot("death-screen-%d" % len(self.events("player-dead")))
        mark = self.mark()
        self.advance_until(DEATH_CONTINUE[0], DEATH_CONTINUE[1], lambda: self.state() == GS_PLAY,
                           "play from the last checkpoint", tries=8, wait=2.0)
        if self.wait_event("player", 10, after=mark) is None:
            raise CaseFailed("no player line after the death screen's continue")

    def survive(self, attempt, what, lives=3):
        """Runs attempt() as a player plays a stretch of a level: when the soldier falls on the
        way (the attempt fails on it), the death screen's continue
        takes him back to the last checkpoint and attempt(retry=True) plays the stretch again
        from there, up to `lives` times. A failure with the soldier alive is the case's own
        and is raised as it is."""
        for life in range(lives):
            mark = self.mark()
            try:
                result = attempt(retry=life > 0)
            except CaseFailed as error:
                if not self._fell_or_falling(mark):
                    raise
                reason = error
            else:
                return result
            print("player: %s: the soldier fell on the way (%s); on from the last checkpoint" % (what, reason))
            self.continue_from_checkpoint()
        raise CaseFailed("the soldier fell %d times on the way: %s" % (lives, what))

    def _fell_or_falling(self, mark):
        """fell_since(mark), allowing the trace a moment to report a fall the failure came
        first of (a soldier stopped by the hit that kills him)."""
        if self.fell_since(mark):
            return True
        end = self.clock() + 1.0
        while self.clock() < end:
            time.sleep(0.1)
            if self.fell_since(mark):
                return True
        return False

    def new_game(self, difficulty_y=75):
        """From a fresh start to play in the first level: the language page (English), the
        title, the main menu's first entry, the difficulty (the first: Recruit), the briefing
        and the loading page. Returns once the state is play and the first player line came."""
        if not self.wait_state(GS_LANGUAGE, 30):
            raise CaseFailed("the language page did not come up")
        self.sleep(1.0)
        self.advance_until(240, 75, lambda: self.state() == GS_TITLE, "the title page")
        self.sleep(0.5)
        self.advance_until(240, 160, lambda: self.state() == GS_MENUS, "the main menu")
        self.sleep(1.0)
        menus = len(self.events("menu")) + len(self.events("page"))
        self.advance_until(240, 80, lambda: len(self.events("menu")) + len(self.events("page")) > menus,
                           "the difficulty page")
        self.sleep(1.0)
        self.advance_until(240, difficulty_y, lambda: self.state() in (GS_BRIEFING, GS_LEVEL_LOADING),
                           "the briefing")
        self.sleep(1.0)
        if self.state() == GS_BRIEFING:
            self.advance_until(240, 160, lambda: self.state() in (GS_LEVEL_LOADING, GS_LEVEL_READY),
                               "the loading page")
        if not self.wait_state(GS_LEVEL_READY, 60):
            raise CaseFailed("the level did not load")
        self.sleep(0.5)
        self.advance_until(240, 160, lambda: self.state() == GS_PLAY, "play", wait=4.0)
        if self.wait_event("player", 10, after=0) is None:
            raise CaseFailed("no player line in the trace in play")


def main_program():
    """The program under test: the optimised program ctest names in CORVANE_OPTIMISED (what
    the player runs), else the first argument, else the release build."""
    if os.environ.get("CORVANE_OPTIMISED"):
        return os.environ["CORVANE_OPTIMISED"]
    if len(sys.argv) > 1:
        return sys.argv[1]
    here = os.path.dirname(os.path.abspath(__file__))
    return os.path.join(here, "..", "..", "build-release", "corvane")


def run_case(name, budget, body):
    """Runs body(p) on the program under test as the case NAME within BUDGET seconds; prints
    whether it passed and returns the exit status."""
    try:
        with Player(main_program(), name=name, budget=budget) as p:
            body(p)
    except CaseFailed as e:
        print("%s: FAILED:" % name, e)
        return 1
    print("%s: passed" % name)
    return 0
