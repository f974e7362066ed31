"""The one-command online evening (scripts/online-evening): the script starts the test servers
and the game; the player logs in on the game's online page as BOB, typing on the desktop keyboard,
opens the leaderboard (its row is the script's canned answer), then the social overlay, which
signs in with the remembered login (the script's terms accepted on the way, as on a first
evening) up to the chat server, and its friends page. The game then ends (as a window
manager's close does, through SDL's quit), and the script must have stopped every process it
started. Driven through X input only."""

import os
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from evening import (GS_SOCIAL_OVERLAY, LEADERBOARD, LEADERBOARD_ENTRY, LOG_IN, LOGIN, LOGIN_STATUS,  # noqa: E402
                     MP_ENTRY, MULTIPLAYER, NAME_FIELD, ONLINE, ONLINE_MENU, PASSWORD_FIELD, SOCIAL_ENTRY, bright,
                     friends_shown, leave_overlay, lit, overlay_menu, wait_shot)
from leaving import open_page, screen_is, to_main_menu  # noqa: E402
from player import CaseFailed, Player, main_program  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(ROOT, "scripts", "online-evening")
CONTINUE = (400, 291)
OVERLAY_FRIENDS = (360, 131)
TERMS_TEXT = (30, 60, 415, 160)
TERMS_TICK, TERMS_CONTINUE = (104, 256), (411, 290)
TICK_BOX = (92, 244, 25, 25)
LOG_IN_BUTTON = (180, 255, 150, 50)


def orange(image, box):
    return image.count(lambda r, g, b: r > 200 and 80 < g < 170 and b < 90, box=box)


def green(image, box):
    return image.count(lambda r, g, b: g > 150 and r < 120 and b < 120, box=box)


def terms_page(shot):
    """The terms page: its text in the big box, and no orange Log in button (the login page's
    two fields also light that box while the sign-in is under way)."""
    return lit(shot, TERMS_TEXT) > 300 and orange(shot, LOG_IN_BUTTON) < 200


def descendants(pid):
    """Every process under pid, children first found first."""
    found, todo = [], [pid]
    while todo:
        parent = todo.pop()
        try:
            with open("/proc/%d/task/%d/children" % (parent, parent), encoding="ascii") as f:
                children = [int(c) for c in f.read().split()]
        except OSError:
            children = []
        found += children
        todo += children
    return found


def alive(pid):
    try:
        with open("/proc/%d/stat" % pid, encoding="ascii") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


class ScriptPlayer(Player):
    """The player, but the program and its servers are started by scripts/online-evening in
    the case's directory; the game's output (its trace) comes through the script's."""

    def start(self):
        self._start_x()
        env = dict(os.environ)
        env.pop("SDL_VIDEODRIVER", None)
        env.update({"DISPLAY": self.display, "SDL_AUDIODRIVER": "dummy", "CORVANE_TRACE": "1", "LANG": self.lang,
                    "ASAN_OPTIONS": (os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":")})
        self.log = open(os.path.join(self.work, "game.log"), "wb")
        self.game = subprocess.Popen([sys.executable, SCRIPT, "--program", self.program, "--dir",
                                      os.path.join(self.work, "program")], cwd=self.work, env=env,
                                     stdout=self.log, stderr=subprocess.STDOUT, start_new_session=True)
        self.find_window(60)


def type_keys(p, text):
    """Types text on the desktop keyboard, capitals with Shift held."""
    for c in text:
        if c.isupper():
            p.key_down("Shift_L")
            p.key(c.lower())
            p.key_up("Shift_L")
        else:
            p.key(c)
        p.sleep(0.15)


def evening(p):
    to_main_menu(p)
    open_page(p, [MULTIPLAYER], MP_ENTRY, "the multiplayer page")
    open_page(p, [ONLINE], LOGIN, "the login page")
    for field in (NAME_FIELD, PASSWORD_FIELD):
        p.tap(*field)
        p.sleep(0.8)
        type_keys(p, "BOx")
        p.key("BackSpace")
        type_keys(p, "B")
        p.key("Return")
        p.sleep(0.5)
    typed = p.shot("login_typed")
    if bright(typed, (100, 52, 320, 36)) < 20:
        raise CaseFailed("the name typed on the desktop keyboard does not show in its field")
    open_page(p, [LOG_IN], LOGIN_STATUS, "the login status page")
    mark = p.mark()
    p.advance_until(*CONTINUE, lambda: p.wait_event("page", 0, screen_is(ONLINE_MENU), after=mark) is not None,
                    "the online menu", tries=8, wait=2.0)
    p.sleep(1.0)
    open_page(p, [LEADERBOARD_ENTRY], LEADERBOARD, "the leaderboard")
    p.sleep(2.0)
    board = p.shot("leaderboard")
    if bright(board, (10, 70, 460, 20)) < bright(board, (10, 92, 460, 20)) + 30:
        raise CaseFailed("the leaderboard shows no row from the script's answers")
    for _ in range(4):
        p.key("Escape")
        p.sleep(1.0)
    p.advance_until(*SOCIAL_ENTRY, lambda: p.state() == GS_SOCIAL_OVERLAY, "the social overlay", tries=4)
    # A first evening: the overlay's sign-in stops at the script's terms until they are accepted.
    wait_shot(p, "overlay_terms", terms_page, "the overlay shows no terms", tries=60)
    # The page takes no tap while it fades in: tap until the box shows its tick.
    p.advance_until(*TERMS_TICK, lambda: green(p.shot(), TICK_BOX) > 20, "the terms' box ticked", tries=4)
    p.shot("overlay_terms_ticked")
    p.tap(*TERMS_CONTINUE)
    overlay_menu(p, "the overlay did not sign in with the script's answers")
    mark = p.mark()
    p.tap(*OVERLAY_FRIENDS)
    p.sleep(3.0)
    friends_shown(p, "overlay_friends")
    p.key("Escape")
    p.sleep(2.0)
    leave_overlay(p, mark, "menus_after_overlay", "the game's menus", wait=4.0)


def main():
    name = "online_evening_script"
    if shutil.which("prosody") is None or shutil.which("openssl") is None:
        print("%s: skipped: no chat server (prosody, openssl) on this machine" % name)
        return 77
    try:
        with ScriptPlayer(main_program(), name=name, budget=240.0, lang="en_US.UTF-8") as p:
            evening(p)
            started = descendants(p.game.pid)
            games = [pid for pid in started if os.path.basename(os.readlink("/proc/%d/exe" % pid)) == "corvane"]
            if len(started) < 5 or len(games) != 1:
                raise CaseFailed("the script runs %d processes (%d games): %s" % (len(started), len(games), started))
            os.kill(games[0], signal.SIGTERM)   # SDL turns it into the window's quit
            try:
                code = p.game.wait(30)
            except subprocess.TimeoutExpired:
                raise CaseFailed("the script did not end with the game")
            left = [pid for pid in started if alive(pid)]
            if left:
                raise CaseFailed("the script left processes behind: %s" % left)
            if code != 0:
                raise CaseFailed("the script ended with %d" % code)
    except CaseFailed as e:
        print("%s: FAILED:" % name, e)
        return 1
    print("%s: passed" % name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
