"""Shared steps of the online evenings: the test servers (tests/servers) as child processes, the
program's online configuration naming them, the game's and the social overlay's keyboards and
logins, the screenshot checks they read, and the way back from the overlay to the game's menus."""

import base64
import json
import os
import shutil
import struct
import subprocess
import sys
import zlib

from leaving import open_page, screen_is
from player import GS_MENUS, CaseFailed, Player

SERVERS = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "servers")

GS_SOCIAL_OVERLAY = 101
# The game's online pages as the trace numbers them.
MP_ENTRY, LOGIN, LOGIN_STATUS, ONLINE_MENU, LEADERBOARD = 22, 28, 29, 30, 31

# Where the player touches on the game's online pages (the landscape window).
MULTIPLAYER = (240, 159)
ONLINE = (240, 115)
NAME_FIELD, PASSWORD_FIELD, LOG_IN = (260, 70), (260, 112), (240, 159)
KEY_B, KEY_O, KEY_DONE = (288, 258), (408, 178), (408, 298)
CONTINUE = (400, 291)
LEADERBOARD_ENTRY = (240, 175)

# The social overlay.
SOCIAL_ENTRY = (400, 290)           # the main menu's bottom right button
OVERLAY_NAME_FIELD, OVERLAY_PASSWORD_FIELD = (241, 118), (241, 175)
OVERLAY_LOG_IN = (254, 279)
EDIT_DONE = (436, 110)              # the edit page's confirm button
OVERLAY_BACK = (60, 267)
# The overlay keyboard (lower case letters, three rows from y 162, keys 48 apart).
KEY_ROWS = [("qwertyuiop", 3), ("asdfghjkl", 27), ("zxcvbnm", 75)]
# The avatar the web services serve, shown on the overlay's main menu.
AVATAR_RGB = (0x30, 0xD0, 0xC0)


class Server:
    """One of the test servers as a child process: "PORT <port>..." at start, then one JSON
    command a line, one answer line each."""

    def __init__(self, script, ports=1):
        self.proc = subprocess.Popen([sys.executable, os.path.join(SERVERS, script)], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True, start_new_session=True)
        words = self.proc.stdout.readline().split()
        if len(words) != ports + 1 or words[0] != "PORT":
            self.stop()
            raise CaseFailed("%s did not start" % script)
        self.ports = [int(w) for w in words[1:]]
        self.port = self.ports[0]

    def command(self, **fields):
        self.proc.stdin.write(json.dumps(fields) + "\n")
        self.proc.stdin.flush()
        return self.proc.stdout.readline().rstrip("\n")

    def reply(self, fid, body):
        """The web services' next reply to the function fid."""
        self.command(cmd="reply", fid=str(fid), body=body)

    def stop(self):
        if self.proc.poll() is None:
            try:
                self.proc.stdin.write('{"cmd":"quit"}\n')
                self.proc.stdin.flush()
                self.proc.wait(5)
            except (BrokenPipeError, subprocess.TimeoutExpired):
                self.proc.kill()
                self.proc.wait()


def script_configuration(web):
    """The web services' first reply: the configuration naming their own address."""
    web.reply(1, "f|1|r|s|SkarnURL|http://127.0.0.1:%d/ope/skarn.php|type|1|SKNPHPVerNo|3" % web.port)


def overlay_hosts(web, chat):
    """The configuration entries that send the overlay to the test web services and chat server."""
    return {"ConfigHost": "127.0.0.1:%d" % web.port,
            "SkarnetURL": "http://127.0.0.1:%d/ope/skarn.php" % web.port,
            "SKNPHPVerNo": "12",
            "ChatServer": "127.0.0.1:%d" % chat.port,
            "ChatCACert": chat.ca_cert}


class ServedPlayer(Player):
    """The player's program directory names the test servers in its online configuration
    ("oconf.bar": the given entries replaced, the missing ones added). With an account, that
    account accepted the current terms earlier (its stamp file)."""

    def __init__(self, program, hosts, account=None, **kw):
        super().__init__(program, **kw)
        self.hosts = dict(hosts)
        self.account = account

    def _write_data(self):
        super()._write_data()
        path = os.path.join(self.work, "oconf.bar")
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
        ours = dict(self.hosts)
        out = []
        for line in lines:
            key = line.split(":", 1)[0]
            out.append("%s:%s" % (key, ours.pop(key)) if key in ours else line)
        out += ["%s:%s" % pair for pair in ours.items()]
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(out) + "\n")
        if self.account is not None:
            with open(os.path.join(self.work, "gcTime_" + self.account), "w", encoding="ascii") as f:
                f.write("2026-01")


def keep_shots(p):
    """Copies the case's screenshots where CORVANE_E2E_SHOTS names, if it does."""
    shots = os.environ.get("CORVANE_E2E_SHOTS")
    if shots:
        os.makedirs(shots, exist_ok=True)
        for entry in os.listdir(p.work):
            if entry.endswith(".png"):
                shutil.copy(os.path.join(p.work, entry), shots)


def cpu_seconds(pid):
    """The processor time the process has used so far."""
    with open("/proc/%d/stat" % pid, encoding="ascii") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def lit(image, box):
    return image.count(lambda r, g, b: r + g + b > 150, box=box)


def bright(image, box):
    return image.count(lambda r, g, b: max(r, g, b) > 150, box=box)


def png_bytes(width, height, rgb):
    """A PNG of one colour."""
    raw = b"".join(b"\0" + bytes(rgb) * width for _ in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def wait_shot(p, name, holds, what, tries=30, wait=0.5):
    """Screenshots until holds(shot); the last one kept under name."""
    for _ in range(tries):
        p.sleep(wait)
        shot = p.shot()
        if holds(shot):
            return p.shot(name)
    p.shot(name)
    raise CaseFailed(what)


def open_overlay(p):
    """From the main menu into the social overlay, until its Login page is drawn: the overlay
    loads its packs a share a turn before its first page, which on a busy machine takes longer
    than any fixed wait."""
    p.advance_until(*SOCIAL_ENTRY, lambda: p.state() == GS_SOCIAL_OVERLAY, "the social overlay", tries=4)

    def log_in_drawn(shot):
        r, g, b = shot.pixel(300, 300)
        return r > b + 60
    try:
        wait_shot(p, None, log_in_drawn, "", tries=60)
    except CaseFailed:
        r, g, b = p.shot("login").pixel(300, 300)
        raise CaseFailed("the Login page's Log in button is not drawn (%d,%d,%d)" % (r, g, b))
    p.sleep(1.0)  # the page's fade-in over


# The game's online pages.

def type_bob(p):
    """"BOB" on the game's keyboard (it opens with shift on), then done."""
    for key in (KEY_B, KEY_O, KEY_B, KEY_DONE):
        p.tap(*key)
        p.sleep(0.4)


def online_login(p, web, lobby):
    """From the main menu to the game's login page; "BOB" typed on the on-screen keyboard as
    the name and the password, logged in against the scripted servers, on to the online menu."""
    open_page(p, [MULTIPLAYER], MP_ENTRY, "the multiplayer page")
    open_page(p, [ONLINE], LOGIN, "the login page")
    p.tap(*NAME_FIELD)
    p.sleep(0.8)
    keyboard = p.shot("keyboard")
    type_bob(p)
    p.tap(*PASSWORD_FIELD)
    p.sleep(0.8)
    type_bob(p)
    if p.shot("login_typed").difference(keyboard, box=(100, 52, 320, 36)) < 20:
        raise CaseFailed("the name typed on the keyboard does not show in its field")
    web.reply(15, "f|15|r|s|u|U42|t|5|un|42|n|BOB")
    web.reply(107, "f|107|r|s|127.0.0.1:%d" % lobby.port)
    lobby.command(cmd="reply", id=5, result=0, fields=[["str", "welcome"], ["str", "TAG"]])
    open_page(p, [LOG_IN], LOGIN_STATUS, "the login status page")
    mark = p.mark()
    p.sleep(1.5)
    p.shot("logged_in")
    # "You are logged in": the continue button comes once the lobby login is in.
    p.advance_until(*CONTINUE, lambda: p.wait_event("page", 0, screen_is(ONLINE_MENU), after=mark) is not None,
                    "the online menu", tries=8, wait=2.0)
    p.sleep(1.0)
    p.shot("online_menu")


def open_leaderboard(p, web):
    """From the online menu to the leaderboard, whose one scripted row (ann, 700 points) is
    written below the headers; the next row is empty."""
    web.reply(113, "g|113|r|s|")
    web.reply(112, "g|112|r|s|n|1|ann|0|5|0|0|0|700|0|")
    open_page(p, [LEADERBOARD_ENTRY], LEADERBOARD, "the leaderboard")
    # The row comes with the server's answer: on a busy machine the request's connection can
    # take seconds to be made, so the page is looked at until the row shows, for a while at
    # the game's pace.
    end = p.clock() + 12.0
    p.sleep(1.0)
    while True:
        board = p.shot("leaderboard")
        first, second = bright(board, (10, 70, 460, 20)), bright(board, (10, 92, 460, 20))
        if first >= second + 30:
            return
        if p.clock() >= end:
            raise CaseFailed("the leaderboard shows no row (%d bright pixels in the first row, %d in the second)"
                             % (first, second))
        p.sleep(0.5)


# The social overlay.

def key_point(c):
    for row, (letters, left) in enumerate(KEY_ROWS):
        i = letters.find(c)
        if i >= 0:
            return left + 48 * i + 22, 162 + 40 * row + 18
    raise ValueError("no key for %r" % c)


def type_overlay(p, field, text, name=None):
    """Taps the field open (None: it is open), types on the overlay's keyboard (the screenshot
    kept under name, if given) and confirms."""
    if field is not None:
        p.tap(*field)
    p.sleep(1.0)
    for c in text:
        p.tap(*key_point(c))
        p.sleep(0.25)
    if name is not None:
        p.shot(name)
    p.tap(*EDIT_DONE)
    p.sleep(1.0)


def shows_avatar(image):
    """Whether the overlay's main menu shows the served avatar."""
    return image.near(68, 78, AVATAR_RGB, tolerance=12)


def script_overlay_login(web, name, user_id, news="", avatar=None):
    """The overlay's sign-in chain: the login, the counts, the trophies, the player (with the
    avatar: a PNG, by default one of AVATAR_RGB), the news and the terms."""
    if avatar is None:
        avatar = png_bytes(64, 64, AVATAR_RGB)
    def ok(fid, payload=""):
        web.reply(fid, "f|%d|r|s|%s" % (fid, payload))
    ok(15, "u|u7|t|21|gct|2026-01|un|%d|" % user_id)
    for fid in (99, 73, 74):
        ok(fid)
    ok(86, "1^First^a^10^")
    ok(81, "|".join(["un", str(user_id), "n", name, "e", "", "ef", "0", "c", "", "a", "face9", "at", "", "r", "3",
                     "fn", "", "ln", "", "s", "0", "b", "", "ot", "0", "tt", "0"]) + "|")
    ok(101, "d" + base64.b64encode(avatar).decode("ascii"))
    ok(88, news)
    ok(17)


def friends_shown(p, name):
    """The overlay's friends page with ann's and cid's rows written (their names and online
    states); the screenshot is kept under name."""
    friends = p.shot(name)
    for y in (80, 130):
        if lit(friends, (150, y, 300, 20)) < 60:
            raise CaseFailed("the overlay's friends page lacks a friend's row at y %d" % y)
    return friends


def overlay_menu(p, what):
    """Waits for the overlay's main menu after its login (the served avatar shows) and keeps
    its screenshot."""
    wait_shot(p, None, shows_avatar, what, tries=40)
    p.sleep(0.5)
    return p.shot("overlay_menu")


def leave_overlay(p, mark, name, what, wait=5.0):
    """Back on the overlay's menu until the game's menus take over again (a state change after
    mark); they must be drawn, the overlay gone. The screenshot is kept under name."""
    p.advance_until(*OVERLAY_BACK, lambda: p.wait_event("state", 0, lambda e: e.int("to") == GS_MENUS,
                                                        after=mark) is not None,
                    what, tries=3, wait=wait)
    p.sleep(1.5)
    back = p.shot(name)
    if shows_avatar(back):
        raise CaseFailed("the overlay is still shown after Back")
    if lit(back, (0, 0, 480, 320)) < 480 * 320 // 20:
        raise CaseFailed("%s is not drawn after the overlay" % what)
    return back
