"""A LAN evening of two players on one machine: two copies of the game, each with its own
program directory and screen. One hosts a deathmatch from the multiplayer pages; the other,
started second, finds the game port taken by the first and joins from a free port: it finds
the match in its server list, opens its information and joins. Each picks a side and a
uniform, both play on the oasis map (picked by dragging the map page); the joining player
opens the score table on his HUD. The host then leaves mid-match through the pause menu, the
other player's game says so on its end page and Quit takes him back to the multiplayer pages.
(A match fought to its end by two players is tests/net's two-autoplayer cases.) Driven through X input only; the pages are read from the
game's trace, what is on screen from the screenshots.

lan_evening.sh runs it in a network namespace of its own (the host takes the game's UDP port
8376 there, never on the machine)."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from player import CaseFailed, Player, main_program, GS_MENUS, GS_PLAY, GS_LEVEL_READY, GS_PAUSE  # noqa: E402
from leaving import HUD, PAUSE, CONFIRM, open_page, screen_is, to_main_menu  # noqa: E402

SERVER_LIST, MP_LOCAL, MP_ENTRY, MP_CREATE, SERVER_INFO = 19, 21, 22, 24, 25
FACTION, FACTION_OTHER_MAP, MATCH_END, SKIN, MAP_SELECT = 26, 27, 32, 49, 48

# Where the players touch (the landscape window).
MULTIPLAYER = (240, 159)       # the main menu's entry
LOCAL_GAME = (240, 75)         # on the multiplayer page
CREATE, JOIN = (240, 75), (240, 115)   # on the local-game page
CONTINUE = (400, 291)          # map, creation, information and faction pages
SCORE_LIMIT = (240, 90)        # creation page: 0 -> 5
ALLIES, AXIS = (125, 245), (355, 245)
SKINS = [(48 + 76 * k, 150) for k in range(6)]
SKIN_CONTINUE = (400, 277)
FIRST_ROW = (195, 92)          # the server list's first row
SCORE_TABLE = (412, 24)        # the HUD's score table button
PAUSE_BUTTON = (456, 24)
PAUSE_QUIT = (240, 155)        # the pause menu's Quit in a match
YES = (240, 195)
END_QUIT = (80, 297)
MAP_PAGES = 4                  # the map page's fifth map: the oasis, open sand between the camps
OASIS = 18


def in_state(p, state):
    return lambda: p.state() == state


def on_page(p, screens, after):
    return lambda: any(p.wait_event("page", 0, screen_is(s), after=after) is not None for s in screens)


def tap_to(p, point, screens, what, tries=6, wait=2.5):
    """Taps until one of the pages comes up; returns the page's screen."""
    mark = p.mark()
    p.advance_until(point[0], point[1], on_page(p, screens, mark), what, tries=tries, wait=wait)
    p.sleep(0.8)   # its fade-in
    for e in reversed(p.events("page")):
        if e.int("screen") in screens:
            return e.int("screen")
    return None


def bright(image, box):
    return image.count(lambda r, g, b: r + g + b > 480, box)


def into_play(p, what):
    if not p.wait_state(GS_LEVEL_READY, 90):
        raise CaseFailed("%s: the map did not load" % what)
    p.sleep(0.5)
    p.advance_until(240, 160, in_state(p, GS_PLAY), "%s: play" % what, wait=4.0)


def evening(host, client):
    for p in (host, client):
        to_main_menu(p)

    # The host: Multiplayer, Local game, Create, the map page's continue, score limit 5 in a
    # deathmatch, Create; the Allies, uniform 2.
    tap_to(host, MULTIPLAYER, [MP_ENTRY], "host: the multiplayer page")
    tap_to(host, LOCAL_GAME, [MP_LOCAL], "host: the local-game page")
    tap_to(host, CREATE, [MAP_SELECT], "host: the map page")
    for _ in range(MAP_PAGES):
        host.drag(400, 150, 120, 150, duration=0.3, steps=6)
        host.sleep(0.7)
    host.shot("map")
    tap_to(host, CONTINUE, [MP_CREATE], "host: the creation page")
    host.tap(*SCORE_LIMIT)
    host.sleep(0.5)
    tap_to(host, CONTINUE, [FACTION, FACTION_OTHER_MAP], "host: the faction page")
    host.tap(*ALLIES)
    host.sleep(0.5)
    tap_to(host, CONTINUE, [SKIN], "host: the skin page")
    host.tap(*SKINS[2])
    host.sleep(0.5)

    # The client: Multiplayer, Local game, Join; the host's row in the server list.
    tap_to(client, MULTIPLAYER, [MP_ENTRY], "client: the multiplayer page")
    tap_to(client, LOCAL_GAME, [MP_LOCAL], "client: the local-game page")
    tap_to(client, JOIN, [SERVER_LIST], "client: the server list")
    client.sleep(2.0)
    listed = client.shot("server-list")
    if bright(listed, (40, 75, 400, 35)) < 30:
        raise CaseFailed("client: no host's row in the server list")
    tap_to(client, FIRST_ROW, [SERVER_INFO], "client: the host's information")
    client.shot("server-info")
    tap_to(client, CONTINUE, [FACTION, FACTION_OTHER_MAP], "client: the faction page", wait=5.0)
    client.tap(*AXIS)
    client.sleep(0.5)
    tap_to(client, CONTINUE, [SKIN], "client: the skin page")
    client.tap(*SKINS[4])
    client.sleep(0.5)
    client.shot("skin")
    # The client's continue waits for the host; the host's starts the match.
    client.tap(*SKIN_CONTINUE)
    client.sleep(1.0)
    if client.state() != GS_MENUS:
        raise CaseFailed("client: left the skin page before the host started")
    host.advance_until(SKIN_CONTINUE[0], SKIN_CONTINUE[1], lambda: host.state() != GS_MENUS, "host: loading")
    into_play(host, "host")
    into_play(client, "client")
    host.sleep(2.0)

    # The client's score table: the two players' rows over the darkened play.
    # The button acts on its release, which a game just into play on a busy machine may not
    # have taken yet: the table is waited for, and the button tapped again only once a wait
    # has passed without it (a second tap would close a table that came late).
    before = client.shot("play")

    def table_shown(shot):
        return shot.difference(before, (200, 30, 270, 200)) >= 2000 and bright(shot, (250, 35, 200, 30)) >= 40
    for _ in range(3):
        client.tap(*SCORE_TABLE)
        end = client.clock() + 3.0
        while client.clock() < end and not table_shown(client.shot()):
            client.sleep(0.3)
        if table_shown(client.shot()):
            break
    client.sleep(0.5)
    table = client.shot("score-table")
    picture = os.environ.get("CORVANE_LAN_PICTURE")
    if picture:
        table.save_png(picture)   # scripts/screenshots shows this one in the README
    changed = table.difference(before, (200, 30, 270, 200))
    headers = bright(table, (250, 35, 200, 30))
    print("lan_evening: score table: %d pixels changed, %d bright in the headers" % (changed, headers))
    if not table_shown(table):
        raise CaseFailed("client: no score table on the HUD")
    client.tap(*SCORE_TABLE)
    client.sleep(0.5)

    loaded = host.wait_event("level-loaded", 0)
    if loaded is None or loaded.int("id") != OASIS:
        raise CaseFailed("host: the match is not on the map picked on the map page (%s)" % loaded)

    # The host leaves half-way: pause, Quit, Yes.
    tap_to(host, PAUSE_BUTTON, [PAUSE], "host: the pause menu")
    tap_to(host, PAUSE_QUIT, [CONFIRM], "host: the quit question")
    host.advance_until(YES[0], YES[1], lambda: host.state() != GS_PAUSE, "host: leaving")
    if host.wait_event("page", 20, screen_is(MP_LOCAL)) is None:
        raise CaseFailed("host: not back on the local-game page")
    host.sleep(1.5)
    if bright(host.shot("host-back"), (60, 55, 360, 80)) < 100:
        raise CaseFailed("host: the local-game page is not drawn")

    # The client's game ends the match: its end page says the host has left.
    if client.wait_event("page", 20, screen_is(MATCH_END)) is None:
        raise CaseFailed("client: no end page after the host left")
    client.sleep(1.5)
    told = client.shot("host-left")
    message = bright(told, (60, 120, 360, 80))
    print("lan_evening: the host-left message: %d bright pixels" % message)
    if message < 60:
        raise CaseFailed("client: the end page shows no message")
    mark = client.mark()
    client.advance_until(END_QUIT[0], END_QUIT[1],
                         lambda: client.wait_event("page", 0, screen_is(MP_LOCAL), after=mark) is not None,
                         "client: back to the local-game page", wait=5.0)
    client.sleep(1.5)
    if bright(client.shot("client-back"), (60, 55, 360, 80)) < 100:
        raise CaseFailed("client: the local-game page is not drawn")


BUDGET = 170


def main():
    program = main_program()
    try:
        with Player(program, name="lan-host", budget=BUDGET) as host:
            with Player(program, name="lan-client", budget=BUDGET) as client:
                evening(host, client)
    except CaseFailed as e:
        print("lan_evening: FAILED:", e)
        return 1
    print("lan_evening: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
