"""A player goes online: from the main menu through Multiplayer and Online to the login page,
types the name and password on the on-screen keyboard, logs in, continues to the online menu
and opens the leaderboard. The program's configuration names the test web services and lobby
servers (tests/servers), started here on free loopback ports and scripted with the replies a
player's login and leaderboard get. Driven through X input only; the pages are read from the
game's trace and the screenshots."""

import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from player import CaseFailed, Player, main_program  # noqa: E402
from leaving import MAIN, open_page, screen_is, to_main_menu  # noqa: E402

SERVERS = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "servers")

MP_ENTRY, LOGIN, LOGIN_STATUS, ONLINE_MENU, LEADERBOARD = 22, 28, 29, 30, 31

# Where the player touches (the landscape window).
MULTIPLAYER = (240, 159)
ONLINE = (240, 115)
NAME_FIELD, PASSWORD_FIELD, LOG_IN = (260, 70), (260, 112), (240, 159)
KEY_B, KEY_O, KEY_DONE = (288, 258), (408, 178), (408, 298)
CONTINUE = (400, 291)
LEADERBOARD_ENTRY = (240, 175)


class Server:
    """One of the test servers as a child process, driven by its JSON commands."""

    def __init__(self, script):
        self.proc = subprocess.Popen([sys.executable, os.path.join(SERVERS, script)], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True, start_new_session=True)
        line = self.proc.stdout.readline().split()
        if len(line) != 2 or line[0] != "PORT":
            self.stop()
            raise CaseFailed("%s did not start" % script)
        self.port = int(line[1])

    def command(self, **fields):
        self.proc.stdin.write(json.dumps(fields) + "\n")
        self.proc.stdin.flush()
        return self.proc.stdout.readline().strip()

    def stop(self):
        if self.proc.poll() is None:
            try:
                self.proc.stdin.write('{"cmd":"quit"}\n')
                self.proc.stdin.flush()
                self.proc.wait(5)
            except (BrokenPipeError, subprocess.TimeoutExpired):
                self.proc.kill()
                self.proc.wait()


class OnlinePlayer(Player):
    """The player's program directory names the test servers in its online configuration."""

    def __init__(self, program, web, lobby, **kw):
        super().__init__(program, **kw)
        self.web_port = web.port
        self.lobby_port = lobby.port

    def _write_data(self):
        super()._write_data()
        path = os.path.join(self.work, "oconf.bar")
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
        ours = {"ConfigHost": "127.0.0.1:%d" % self.web_port, "SkarnMPURL": "socket://127.0.0.1:%d" % self.lobby_port}
        out = []
        for line in lines:
            key = line.split(":", 1)[0]
            out.append("%s:%s" % (key, ours[key]) if key in ours else line)
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(out) + "\n")


def type_bob(p):
    """"BOB" on the keyboard (it opens with shift on), then done."""
    for key in (KEY_B, KEY_O, KEY_B, KEY_DONE):
        p.tap(*key)
        p.sleep(0.4)


def case(p, web, lobby):
    to_main_menu(p)
    open_page(p, [MULTIPLAYER], MP_ENTRY, "the multiplayer page")
    open_page(p, [ONLINE], LOGIN, "the login page")
    p.tap(*NAME_FIELD)
    p.sleep(0.8)
    keyboard = p.shot("keyboard")
    type_bob(p)
    p.tap(*PASSWORD_FIELD)
    p.sleep(0.8)
    type_bob(p)
    typed = p.shot("login_typed")
    if typed.difference(keyboard, box=(100, 52, 320, 36)) < 20:
        raise CaseFailed("the name typed on the keyboard does not show in its field")

    web.command(cmd="reply", fid="15", body="f|15|r|s|u|U42|t|5|un|42|n|BOB")
    web.command(cmd="reply", fid="107", body="f|107|r|s|127.0.0.1:%d" % lobby.port)
    lobby.command(cmd="reply", id=5, result=0, fields=[["str", "welcome"], ["str", "TAG"]])
    open_page(p, [LOG_IN], LOGIN_STATUS, "the login status page")
    p.sleep(1.5)
    p.shot("logged_in")
    # "You are logged in": the continue button comes once the lobby login is in.
    mark = p.mark()
    web.command(cmd="reply", fid="113", body="g|113|r|s|")
    web.command(cmd="reply", fid="112", body="g|112|r|s|n|1|ann|0|5|0|0|0|700|0|")
    p.advance_until(*CONTINUE, lambda: p.wait_event("page", 0, screen_is(ONLINE_MENU), after=mark) is not None,
                    "the online menu", tries=8, wait=2.0)
    p.sleep(1.0)
    p.shot("online_menu")
    open_page(p, [LEADERBOARD_ENTRY], LEADERBOARD, "the leaderboard")
    p.sleep(2.0)
    board = p.shot("leaderboard")
    # The one row (ann, 700 points) is written below the headers; the next row is empty.
    def written(y):
        return board.count(lambda r, g, b: max(r, g, b) > 150, box=(10, y, 460, 20))
    if written(70) < written(92) + 30:
        raise CaseFailed("the leaderboard shows no row (%d bright pixels in the first row, %d in the second)"
                         % (written(70), written(92)))


def main():
    web = Server("webservices.py")
    lobby = Server("lobby.py")
    try:
        web.command(cmd="reply", fid="1",
                    body="f|1|r|s|SkarnURL|http://127.0.0.1:%d/ope/skarn.php|type|1|SKNPHPVerNo|3" % web.port)
        with OnlinePlayer(main_program(), web, lobby, name="online_leaderboard", budget=120.0,
                          lang="en_US.UTF-8") as p:
            case(p, web, lobby)
    except CaseFailed as e:
        print("online_leaderboard: FAILED:", e)
        return 1
    finally:
        web.stop()
        lobby.stop()
    print("online_leaderboard: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
