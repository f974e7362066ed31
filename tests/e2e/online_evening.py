"""An online evening: the player logs in from the game's online page with the on-screen
keyboard, opens the leaderboard, finds a lobby in the lobby list and enters it; opens the social
overlay, signs in, sees the friends, and chats in a room with a second client (a bare chat
client run here), until the chat server is stopped mid-chat: the overlay says so and the game's
menus come back. Then every service is down: the online page and the overlay each say so and
return, and the game thread makes no call that can block on the network (the trace's count). The test web services, lobby server and
chat server run on free loopback ports and the program's configuration names them. Driven
through X input only; read from the game's trace and the screenshots.

The lobby's hand-over to a game server is not played here: the program hosts a match only on
the game's own port, which no test binds; the in-process journey plays it against a second
game process."""

import os
import resource
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chat_server import ChatServer, Missing  # noqa: E402
from evening import (GS_SOCIAL_OVERLAY, LOG_IN, LOGIN, LOGIN_STATUS, MP_ENTRY, MULTIPLAYER, ONLINE,  # noqa: E402
                     ONLINE_MENU, OVERLAY_BACK, SOCIAL_ENTRY, Server, ServedPlayer, bright, friends_shown,
                     leave_overlay, lit, online_login, open_leaderboard, overlay_hosts, overlay_menu, script_configuration,
                     script_overlay_login, type_overlay, wait_shot)
from leaving import MAIN, open_page, screen_is, to_main_menu  # noqa: E402
from online_peer import ChatPeer, PeerFailed  # noqa: E402
from player import CaseFailed, main_program  # noqa: E402

SERVER_LIST = 19

JOIN_ENTRY = (240, 135)
ROW_JOIN, WAIT_CANCEL = (427, 92), (80, 291)
OVERLAY_CHAT, OVERLAY_FRIENDS = (286, 131), (360, 131)
CHAT_WRITE = (232, 292)
# One account for the evening: typed on the game's online page, remembered by the overlay.
NAME, PASSWORD = "BOB", "BOB"
ROOM = "1-%s@conference.localhost" % NAME.lower()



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
    open_leaderboard(p, web)
    back(p, ONLINE_MENU, "the online menu")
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
    login_page = overlay_chat(p, web, chat)
    return services_down(p, web, lobby, login_page)


def no_blocking_call(p, mark, what):
    """Fails if the game thread made a call that can block after the mark: the trace has a line
    for each. Returns the longest turn the trace reported meanwhile, a figure only."""
    after = p.events()[mark:]
    turns = [e.int("longest", 0) for e in after if e.kind == "frames"]
    if not turns:
        raise CaseFailed("the trace reported no turns after %s" % what)
    calls = [e.get("call", "?") for e in after if e.kind == "blocking"]
    if calls:
        raise CaseFailed("after %s the game thread made %d call(s) that can block, the first: %s" %
                         (what, len(calls), calls[0]))
    return max(turns)


def overlay_chat(p, web, chat):
    """The overlay: signed in, the friends, then a room of the chat with ann until the chat
    server stops."""
    # The login the game's online page remembered: the overlay signs in with it by itself.
    script_overlay_login(web, NAME, 42)
    p.advance_until(*SOCIAL_ENTRY, lambda: p.state() == GS_SOCIAL_OVERLAY, "the social overlay", tries=4)
    overlay_menu(p, "the overlay's main menu did not come after its login")

    web.reply(63, "f|63|r|s|1207^Corvane^3|")
    web.reply(61, "f|61|r|s|c|2|l|9^ann^DE^4.5,1,2^10^1^Corvane^3^DE^^|8^cid^FR^2,0,1^5^2^^1^FR^^|")
    p.tap(*OVERLAY_FRIENDS)
    p.sleep(3.0)
    friends_shown(p, "overlay_friends")
    # Back on the menu it asks the player's reputation and messages anew.
    web.reply(67, "f|67|r|s|3,0,1|")
    web.reply(74, "f|74|r|s|")
    web.reply(73, "f|73|r|s|")
    web.reply(75, "f|75|r|s|c|0|l|")
    p.tap(*OVERLAY_BACK)
    p.sleep(2.0)
    p.shot("overlay_menu_again")

    # The chat page asks for the friends (to mark strangers) and for each newcomer's picture.
    web.reply(61, "f|61|r|s|c|1|l|9^ann^DE^4.5,1,2^10^1^Corvane^3^DE^^|")
    web.reply(70, "f|70|r|s|n|ann|d||t|2026-01-01 10:00:00")
    p.tap(*OVERLAY_CHAT)
    p.sleep(3.0)
    opened = p.shot("chat_room")
    if lit(opened, (70, 80, 300, 50)) < 8000:
        raise CaseFailed("the chat room's list is not drawn (or something covers it)")
    peer = ChatPeer(chat.port, "ann", "annpass")
    try:
        peer.join(ROOM, "ann")
        p.sleep(1.0)
        peer.say(ROOM, "evening all")
        p.sleep(2.0)
        said = p.shot("chat_said")
        # ann's line in its own bubble (pale yellow) below the room's welcome and joins
        if said.count(lambda r, g, b: r > 235 and r - b > 30, box=(75, 165, 300, 20)) < 2000:
            raise CaseFailed("ann's line does not show in the room")
        p.tap(*CHAT_WRITE)
        type_overlay(p, None, "hi")
        if peer.wait_body(lambda sender, body: sender.endswith("/" + NAME) and body.endswith("hi"), 10) is None:
            raise CaseFailed("ann did not read the player's line in the room (she read %s)" % peer.messages)
        p.sleep(1.0)
        answered = p.shot("chat_answered")
        if answered.difference(said, box=(75, 190, 300, 30)) < 50:
            raise CaseFailed("the player's own line does not show in the room")

        # The chat server stops mid-chat: the overlay says so at once and leads back.
        mark = p.mark()
        chat.stop()
        p.sleep(3.0)
        lost = p.shot("chat_lost")
        if lost.difference(answered, box=(100, 90, 280, 140)) < 5000:
            raise CaseFailed("the overlay does not say that the chat connection was lost")
        no_blocking_call(p, mark, "the chat server stopping")
        p.tap(240, 160)
        p.sleep(2.0)
        login_page = p.shot("after_lost")
        leave_overlay(p, mark, "menus_after_chat", "the game's menus", wait=4.0)
        return login_page
    finally:
        peer.close()


def services_down(p, web, lobby, login_page):
    """Every service gone: the online page and the overlay each say so and lead back, and no
    frame waits meanwhile."""
    web.stop()
    lobby.stop()
    mark = p.mark()
    open_page(p, [MULTIPLAYER], MP_ENTRY, "the multiplayer page")
    open_page(p, [ONLINE], LOGIN, "the login page")
    p.sleep(0.5)
    before = p.shot("down_login")
    open_page(p, [LOG_IN], LOGIN_STATUS, "the login status page")
    p.sleep(3.0)
    failed = p.shot("down_status")
    if lit(failed, (40, 60, 400, 160)) < 300 or failed.difference(before, box=(40, 60, 400, 160)) < 500:
        raise CaseFailed("the login status page does not say that the service failed")
    back(p, LOGIN, "the login page")
    to_main(p)

    p.advance_until(*SOCIAL_ENTRY, lambda: p.state() == GS_SOCIAL_OVERLAY, "the social overlay", tries=4)
    # It signs in with the remembered login by itself, and says that it failed (the overlay
    # first loads its packs a share a turn: looked at until the message shows).
    wait_shot(p, "down_overlay_error", lambda shot: shot.difference(login_page, box=(100, 90, 280, 140)) >= 5000,
              "the overlay's login does not say that it failed", tries=40)
    p.tap(240, 200)
    p.sleep(1.5)
    leave_overlay(p, mark, "down_menus", "the game's menus", wait=4.0)
    return no_blocking_call(p, mark, "the services went down")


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
        chat.register(NAME.lower(), PASSWORD)
        chat.register("ann", "annpass")
        script_configuration(web)
        hosts = dict(overlay_hosts(web, chat), SkarnMPURL="socket://127.0.0.1:%d" % lobby.port)
        with ServedPlayer(main_program(), hosts, NAME, name="online_evening", budget=180.0,
                          lang="en_US.UTF-8") as p:
            worst = case(p, web, lobby, chat)
    except (CaseFailed, PeerFailed) as e:
        print("online_evening: FAILED:", e)
        return 1
    finally:
        web.stop()
        lobby.stop()
        chat.stop()
    cpu = sum(resource.getrusage(who).ru_utime + resource.getrusage(who).ru_stime
              for who in (resource.RUSAGE_SELF, resource.RUSAGE_CHILDREN))
    print("online_evening: %.0f s, %.1f CPU-s (the game, the servers and this script); longest turn with the "
          "services down %d ms" % (time.monotonic() - started, cpu, worst))
    print("online_evening: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
