"""An evening in the social overlay, as a player spends it: from the game's main menu the
overlay opens and signs in (the test web services scripted with the replies, the test chat
server), shows its main menu; the Friends page lists a friend on the chat, whose detail
invites them to a chat; the friend (a bare chat client of this script) joins and writes a
green line, which shows; the player writes a line on the overlay's keyboard, which reaches
the friend; the chat closes, Back leads to the menu; a message is opened and read; the
trophy carousel turns to the second game under a drag; Back ends the overlay at the game's
main menu. Driven through X input only; what is on screen is read from screenshots.
The program may spend at most 30 s of processor time on it."""

import base64
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chat_server import ChatServer, Missing  # noqa: E402
from evening import (OVERLAY_LOG_IN, OVERLAY_NAME_FIELD, OVERLAY_PASSWORD_FIELD, ServedPlayer, Server,  # noqa: E402
                     cpu_seconds, keep_shots, leave_overlay, lit, open_overlay, overlay_hosts,
                     overlay_menu, png_bytes, script_configuration, script_overlay_login, shows_avatar,
                     type_overlay, wait_shot)
from leaving import to_main_menu  # noqa: E402
from overlay_login import NAME, NEWS, PASSWORD  # noqa: E402
from overlay_peer import ChatPeer, PeerFailed  # noqa: E402
from player import CaseFailed, main_program  # noqa: E402

PEER, PEER_PASSWORD = "peer", "peer-pw"
ROOM = "1-%s@conference.localhost" % NAME
CPU_GUIDANCE = 30.0   # processor seconds, printed, never asserted

# Where the player touches (the landscape window).
MENU_FRIENDS, MENU_MESSAGES, MENU_TROPHIES = (360, 131), (434, 131), (360, 45)
FIRST_ROW = (200, 78)            # the friends list's first friend
INVITE = (273, 207)              # the friend's detail: invite to a chat
CHAT_WRITE = (232, 292)          # the chat's line under the bubbles: opens the keyboard
CHAT_CLOSE = (33, 250)
CONFIRM_YES = (307, 204)         # a question's accept button
PAGE_BACK = (40, 270)            # Back at the foot of a page
MESSAGE_ROW = (200, 60)

RED, GREEN, GOLD = (0xCC, 0x20, 0x20), (0x20, 0xB0, 0x40), (0xE0, 0xB0, 0x30)
CHAT_GREEN = (0x00, 0x6A, 0x0E)   # the chat's colour 3


def b64(data):
    return base64.b64encode(data if isinstance(data, bytes) else data.encode("utf-8")).decode("ascii")


class Web:
    """The web services with the replies an evening asks for, each fid's replies used in turn."""

    def __init__(self, server):
        self.server = server

    def reply(self, fid, payload="", times=1):
        for _ in range(times):
            self.server.reply(fid, "f|%d|r|s|%s" % (fid, payload))

    def asked(self):
        """The function ids of the requests served since the last look."""
        ids = []
        while True:
            line = self.server.command(cmd="next", timeout_ms=50)
            if not line.startswith("REQ"):
                return ids
            fields = line.split("\t")[4].split("|")
            ids.append(fields[1] if len(fields) > 1 else "?")


FRIENDS = "c|1|l|" + "^".join(["7", PEER, "GB", "4", "120", "2", "Corvane", "3", "EN", "", ""]) + "|"
GAMES = "11^Corvane^300|12^Harbour^10"
TROPHIES = "1^Sharpshooter^Win a match^10^x|2^Veteran^Play ten matches^20^x"
HEADERS = ("c|2|l|" + "^".join(["5", "2", b64("Tonight"), PEER, "7", "2010-03-05 07:08:09", "0"]) + "|" +
           "^".join(["6", "1", "Welcome", "admin", "1", "2010-03-04 10:00:00", "1"]) + "|")
BODY = "See you on the harbour map at nine"


def script_evening(web):
    # The menu refreshes its counts whenever it is current again (and once a minute).
    for _ in range(8):
        web.reply(67, "3,0,4|")
        web.reply(74, "|".join("%d^0^0^0" % (1 << r) for r in range(6)) + "|")
        web.reply(73, "1|")
    web.reply(61, FRIENDS, times=8)
    web.reply(63, GAMES, times=6)
    web.reply(86, TROPHIES, times=4)
    web.reply(87, "", times=2)
    web.reply(90, "p|%s|t|0" % b64(png_bytes(57, 57, RED)))
    web.reply(90, "p|%s|t|0" % b64(png_bytes(57, 57, GREEN)))
    web.reply(84, b64(png_bytes(48, 48, GOLD)), times=4)
    web.reply(75, HEADERS, times=3)
    web.reply(76, b64(BODY))


def near(image, box, colour, tolerance=40):
    return image.count(lambda r, g, b: abs(r - colour[0]) + abs(g - colour[1]) + abs(b - colour[2]) < tolerance,
                       box=box)


def tap_until(p, point, holds, what, tries=4, wait=1.5):
    """Taps point until a screenshot satisfies holds (a tap while a page waits is not taken).
    holds may be a box (x, y, w, h): the tap counts once the box changes."""
    if isinstance(holds, tuple):
        before, box = p.shot(), holds
        holds = lambda s: s.difference(before, box=box) > box[2] * box[3] // 4  # noqa: E731
    for _ in range(tries):
        p.tap(*point)
        end = p.clock() + wait
        while p.clock() < end:
            p.sleep(0.3)
            if holds(p.shot()):
                return
    raise CaseFailed(what)


def case(p, web, peer):
    to_main_menu(p)
    open_overlay(p)
    type_overlay(p, OVERLAY_NAME_FIELD, NAME, "name_typed")
    type_overlay(p, OVERLAY_PASSWORD_FIELD, PASSWORD, "password_typed")
    p.tap(*OVERLAY_LOG_IN)
    overlay_menu(p, "the overlay's main menu with the served avatar did not come")

    # Friends: the friend on the chat is listed; their detail invites them to a chat.
    p.sleep(1.0)
    tap_until(p, MENU_FRIENDS, (20, 200, 170, 100), "the Friends icon did not open the friends page")
    wait_shot(p, "friends", lambda s: lit(s, (150, 65, 110, 30)) > 60, "the friends list did not show the friend")
    p.sleep(1.5)
    tap_until(p, FIRST_ROW, lambda s: lit(s, (200, 185, 150, 45)) > 800, "the friend's detail did not open")
    p.shot("friend_detail")
    p.tap(*INVITE)
    try:
        invite = peer.wait(lambda s: ChatPeer.invitation(s) is not None, 20)
    except PeerFailed as e:
        raise CaseFailed("the friend got no invitation to the chat: %s" % e)
    room, _, _ = ChatPeer.invitation(invite)
    if room != ROOM:
        raise CaseFailed("the invitation names room %r, not %r" % (room, ROOM))
    p.sleep(1.0)
    p.shot("chat_open")

    # The friend joins and writes in colour 3: the green line shows.
    peer.join(ROOM, PEER)
    p.sleep(1.0)
    peer.say(ROOM, "\\3\\hello from the harbour")
    wait_shot(p, "chat_line", lambda s: near(s, (60, 60, 320, 210), CHAT_GREEN) > 30,
              "the friend's green line does not show in the chat")

    # The player writes on the overlay's keyboard; the friend reads it with its colour prefix.
    type_overlay(p, CHAT_WRITE, "hi", "chat_typed")
    try:
        peer.wait(lambda s: ChatPeer.room_line(s, ROOM) == (NAME, "\\0\\hi"), 20)
    except PeerFailed as e:
        raise CaseFailed("the player's line did not reach the friend: %s" % e)
    wait_shot(p, "chat_sent", lambda s: near(s, (70, 282, 320, 20), (250, 250, 250)) > 4000,
              "the chat page did not come back after the line was sent")

    # The chat closes (a question first); Back leads from the friend's detail to the menu.
    p.tap(*CHAT_CLOSE)
    p.sleep(1.0)
    p.tap(*CONFIRM_YES)
    p.sleep(1.5)
    for _ in range(2):
        p.tap(*PAGE_BACK)
        p.sleep(1.5)
    wait_shot(p, "menu_again", shows_avatar, "Back did not lead to the menu")

    # Messages: the first tap selects the row, the second opens it; its text shows.
    p.sleep(1.0)
    tap_until(p, MENU_MESSAGES, (20, 200, 170, 100), "the Messages icon did not open the messages")
    p.sleep(1.0)
    p.shot("messages")
    p.tap(*MESSAGE_ROW)
    p.sleep(0.8)
    p.tap(*MESSAGE_ROW)
    wait_shot(p, "message_read", lambda s: lit(s, (100, 110, 290, 40)) > 150, "the opened message's text does not show")
    p.tap(*PAGE_BACK)
    p.sleep(2.0)
    p.tap(*PAGE_BACK)
    wait_shot(p, "menu_after_messages", shows_avatar,
              "Back did not lead from the messages to the menu")

    # Trophies: this account's trophies are bound here on the player's word; the carousel
    # shows the first game's page, a drag to the left brings the second game's.
    p.sleep(1.0)
    tap_until(p, MENU_TROPHIES, (120, 100, 240, 60), "the Trophies icon did not ask to bind the trophies")
    p.sleep(0.5)
    p.shot("trophy_question")
    p.tap(*CONFIRM_YES)
    wait_shot(p, "trophies", lambda s: near(s, (100, 45, 25, 25), RED, 60) > 100,
              "the trophy page of the first game did not show its icon", tries=40)
    p.drag(300, 120, 200, 120, duration=0.6, steps=12)
    wait_shot(p, "trophies_turned", lambda s: near(s, (100, 45, 25, 25), GREEN, 60) > 100,
              "the drag did not bring the second game's page to the centre")
    p.tap(*PAGE_BACK)
    wait_shot(p, "menu_after_trophies", shows_avatar,
              "Back did not lead from the trophies to the menu")

    # Back on the menu ends the overlay at the game's main menu.
    leave_overlay(p, p.mark(), "game_menu", "the game's main menu")
    used = cpu_seconds(p.game.pid)
    print("overlay_evening: the program used %.1f s of processor time (guidance: %.0f)" % (used, CPU_GUIDANCE))


def main():
    try:
        chat = ChatServer()
    except Missing as e:
        print("overlay_evening: skipped: no chat server on this machine (%s)" % e)
        return 77
    server = Server("webservices.py")
    web = Web(server)
    peer = None
    try:
        chat.register(NAME, PASSWORD)
        chat.register(PEER, PEER_PASSWORD)
        script_configuration(server)
        script_overlay_login(server, NAME, 9, NEWS)
        script_evening(web)
        peer = ChatPeer(chat.port, PEER, PEER_PASSWORD)
        with ServedPlayer(main_program(), overlay_hosts(server, chat), NAME, name="overlay_evening", budget=200.0,
                          lang="en_US.UTF-8") as p:
            try:
                case(p, web, peer)
            except CaseFailed:
                print("overlay_evening: requests served:", web.asked())
                raise
            finally:
                keep_shots(p)
    except (CaseFailed, PeerFailed) as e:
        print("overlay_evening: FAILED:", e)
        return 1
    finally:
        if peer is not None:
            peer.close()
        server.stop()
        chat.stop()
    print("overlay_evening: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
