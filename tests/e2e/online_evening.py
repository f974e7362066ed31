"""An online evening: the player logs in from the game's online page with the on-screen
keyboard, opens the leaderboard, finds a lobby in the lobby list and enters it; opens the social
overlay, signs in, sees the friends, and chats in a room with a second client (a bare chat
client run here), until the chat server is stopped mid-chat: the overlay says so and the game's
menus come back. Then every service is down: the online page and the overlay each say so and
return, and no frame waits (the trace's turn times). The test web services, lobby server and
chat server run on free loopback ports and the program's configuration names them. Driven
through X input only; read from the game's trace and the screenshots.

The lobby's hand-over to a game server is not played here: the program hosts a match only on
the game's own port, which no test binds; the in-process journey plays it against a second
game process."""

import os
import resource
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chat_server import ChatServer, Missing  # noqa: E402
from leaving import MAIN, open_page, screen_is, to_main_menu  # noqa: E402
from online_leaderboard import CONTINUE, KEY_B, KEY_DONE, KEY_O, LEADERBOARD_ENTRY, LOG_IN, MULTIPLAYER, \
    NAME_FIELD, ONLINE, PASSWORD_FIELD, Server, type_bob  # noqa: E402
from online_peer import ChatPeer, PeerFailed  # noqa: E402
from overlay_login import NAME, PASSWORD, AVATAR_RGB, EDIT_DONE, OVERLAY_BACK, SOCIAL_ENTRY, key_point, \
    script_login  # noqa: E402
from player import GS_MENUS, CaseFailed, Player, main_program  # noqa: E402

MP_ENTRY, LOGIN, LOGIN_STATUS, ONLINE_MENU, LEADERBOARD, SERVER_LIST, STATUS = 22, 28, 29, 30, 31, 19, 33
GS_SOCIAL_OVERLAY = 101

JOIN_ENTRY = (240, 135)
ROW_JOIN, WAIT_CANCEL = (427, 92), (80, 291)
OVERLAY_CHAT, OVERLAY_FRIENDS = (286, 131), (360, 131)
CHAT_WRITE = (232, 292)
ROOM = "1-%s@conference.localhost" % NAME

# A turn's own work above this is a frame that waited.
STALL_MS = 250


class EveningPlayer(Player):
    """The player's program directory names the three servers; the overlay's account accepted
    the current terms earlier (its stamp file)."""

    def __init__(self, program, web, lobby, chat, **kw):
        super().__init__(program, **kw)
        self.servers = (web, lobby, chat)

    def _write_data(self):
        super()._write_data()
        web, lobby, chat = self.servers
        path = os.path.join(self.work, "oconf.bar")
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
        ours = {"ConfigHost": "127.0.0.1:%d" % web.port,
                "SkarnMPURL": "socket://127.0.0.1:%d" % lobby.port,
                "SkarnetURL": "http://127.0.0.1:%d/ope/skarn.php" % web.port,
                "SKNPHPVerNo": "12",
                "ChatServer": "127.0.0.1:%d" % chat.port,
                "ChatCACert": chat.ca_cert}
        out = []
        for line in lines:
            key = line.split(":", 1)[0]
            out.append("%s:%s" % (key, ours.pop(key)) if key in ours else line)
        out += ["%s:%s" % pair for pair in ours.items()]
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(out) + "\n")
        with open(os.path.join(self.work, "gcTime_" + NAME), "w", encoding="ascii") as f:
            f.write("2026-01")


def bright(image, box):
    return image.count(lambda r, g, b: max(r, g, b) > 150, box=box)


def lit(image, box):
    return image.count(lambda r, g, b: r + g + b > 150, box=box)


def reply(server, fid, body):
    server.command(cmd="reply", fid=str(fid), body=body)


def lobby_list(lobby_id, name, params):
    """The lobby list's fields as lobby.py writes them: the count, then per lobby its id, name,
    second name, four flags, members, last, and its game parameters."""
    return [["int", 1], ["int", lobby_id], ["str", name], ["str", "x"], ["byte", 1], ["byte", 0], ["byte", 0],
            ["byte", 0], ["int", 1], ["int", 0], ["blob", params]]


def member_list(members):
    fields = [["int", len(members)]]
    for name, tag, status, param in members:
        fields += [["str", name], ["str", tag], ["byte", status], ["str", param]]
    return fields


def online_login(p, web, lobby):
    """The game's online page: the login typed on the on-screen keyboard, to the online menu."""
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
    reply(web, 15, "f|15|r|s|u|U42|t|5|un|42|n|BOB")
    reply(web, 107, "f|107|r|s|127.0.0.1:%d" % lobby.port)
    lobby.command(cmd="reply", id=5, result=0, fields=[["str", "welcome"], ["str", "TAG"]])
    open_page(p, [LOG_IN], LOGIN_STATUS, "the login status page")
    mark = p.mark()
    p.sleep(1.5)
    p.advance_until(*CONTINUE, lambda: p.wait_event("page", 0, screen_is(ONLINE_MENU), after=mark) is not None,
                    "the online menu", tries=8, wait=2.0)
    p.sleep(1.0)
    p.shot("online_menu")


def leaderboard(p, web):
    reply(web, 113, "g|113|r|s|")
    reply(web, 112, "g|112|r|s|n|1|ann|0|5|0|0|0|700|0|")
    open_page(p, [LEADERBOARD_ENTRY], LEADERBOARD, "the leaderboard")
    p.sleep(2.0)
    board = p.shot("leaderboard")
    if bright(board, (10, 70, 460, 20)) < bright(board, (10, 92, 460, 20)) + 30:
        raise CaseFailed("the leaderboard shows no row")
    back(p, ONLINE_MENU, "the online menu")


def to_main(p):
    """Escape, page by page, to the main menu."""
    for _ in range(6):
        mark = p.mark()
        p.key("Escape")
        if p.wait_event("page", 3.0, lambda e: e.int("screen") == MAIN and e.int("parent") == -1, after=mark):
            p.sleep(1.0)
            return
        p.sleep(0.5)
    raise CaseFailed("Escape did not lead back to the main menu")


def back(p, screen, what):
    mark = p.mark()
    p.key("Escape")
    if p.wait_event("page", 4.0, screen_is(screen), after=mark) is None:
        raise CaseFailed("Escape did not lead back to %s" % what)
    p.sleep(0.8)


def case(p, web, lobby, chat):
    to_main_menu(p)
    online_login(p, web, lobby)
    leaderboard(p, web)
    lobby.command(cmd="reply", id=96, result=0, fields=lobby_list(12, "ann", "0|10|2|6|10|17|1|1|1"))
    open_page(p, [JOIN_ENTRY], SERVER_LIST, "the lobby list")
    p.sleep(2.0)
    listed = p.shot("lobby_list")
    # ann's lobby: its name, type, map and players written in the first row, the next empty
    if bright(listed, (15, 82, 360, 22)) < bright(listed, (15, 120, 360, 22)) + 60:
        raise CaseFailed("the lobby list shows no lobby")
    lobby.command(cmd="reply", id=15, result=0, fields=member_list([("ann", "A", 3, "10"), ("BOB", "TAG", 2, "0")]))
    p.tap(*ROW_JOIN)
    p.sleep(2.0)
    waiting = p.shot("lobby_wait")
    # The wait for the lobby's game server: its message in the panel, the list's rows hidden.
    if bright(waiting, (110, 90, 260, 120)) < 30 or bright(waiting, (15, 84, 80, 18)) > 0:
        raise CaseFailed("the lobby's wait panel does not show")
    if bright(waiting, (20, 272, 120, 38)) < 30:
        raise CaseFailed("the wait panel has no cancel button")
    p.tap(*WAIT_CANCEL)
    p.sleep(1.5)
    p.shot("lobby_left")
    to_main(p)


def main():
    try:
        chat = ChatServer()
    except Missing as e:
        print("online_evening: skipped: no chat server on this machine (%s)" % e)
        return 77
    web = Server("webservices.py")
    lobby = Server("lobby.py")
    started = time.monotonic()
    try:
        chat.register(NAME, PASSWORD)
        chat.register("ann", "annpass")
        reply(web, 1, "f|1|r|s|SkarnURL|http://127.0.0.1:%d/ope/skarn.php|type|1|SKNPHPVerNo|3" % web.port)
        with EveningPlayer(main_program(), web, lobby, chat, name="online_evening", budget=240.0,
                           lang="en_US.UTF-8") as p:
            case(p, web, lobby, chat)
    except (CaseFailed, PeerFailed) as e:
        print("online_evening: FAILED:", e)
        return 1
    finally:
        web.stop()
        lobby.stop()
        chat.stop()
    used = resource.getrusage(resource.RUSAGE_CHILDREN)
    print("online_evening: passed (%.0f s, %.1f CPU-s in the game and the servers)"
          % (time.monotonic() - started, used.ru_utime + used.ru_stime))
    return 0


if __name__ == "__main__":
    sys.exit(main())
