"""A player signs in to the social overlay: from the main menu's social entry to the overlay's
Login page, types the name and the password on the overlay's own keyboard, logs in, sees the
overlay's main menu (the served avatar, the reputation stars, the advertisement) and goes Back to the game's
main menu. The program's configuration names the test web services (tests/servers), scripted
with the login chain's replies, and a chat server (prosody) the chain signs in to; both run
on free loopback ports. Driven through X input only; read from the game's trace and the
screenshots."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chat_server import ChatServer, Missing  # noqa: E402
from evening import (OVERLAY_LOG_IN, OVERLAY_NAME_FIELD, OVERLAY_PASSWORD_FIELD, ServedPlayer, Server,  # noqa: E402
                     keep_shots, leave_overlay, lit, open_overlay, overlay_hosts, overlay_menu,
                     script_configuration, script_overlay_login, type_overlay)
from leaving import to_main_menu  # noqa: E402
from player import CaseFailed, main_program  # noqa: E402

NAME, PASSWORD = "looper", "looppass"
# The served news: one advertisement.
NEWS = ('<?xml version="1.0" encoding="UTF-8"?>\n<rss version="2.0">\n<channel><title>Corvane</title>'
        "<link>http://127.0.0.1/</link><description>news</description>\n"
        "<item><title>Weekend ranking: climb to the top</title><description>Double points</description>"
        "<link>http://127.0.0.1/ranking</link><attachment_id>1</attachment_id><fileType>png</fileType>"
        "<fileSize>2798</fileSize><width>200</width><height>146</height><times>3</times></item>\n"
        "</channel>\n</rss>\n")


def case(p):
    to_main_menu(p)
    open_overlay(p)
    login = p.shot("login")
    empty = lit(login, (64, 118, 350, 20))
    type_overlay(p, OVERLAY_NAME_FIELD, NAME, "name_typed")
    typed = p.shot("login_name")
    if lit(typed, (64, 118, 350, 20)) < empty + 40:
        raise CaseFailed("the typed name does not show in its field")
    type_overlay(p, OVERLAY_PASSWORD_FIELD, PASSWORD, "password_typed")
    masked = p.shot("login_password")
    if lit(masked, (64, 175, 350, 20)) < lit(typed, (64, 175, 350, 20)) + 20:
        raise CaseFailed("the masked password does not show in its field")

    p.tap(*OVERLAY_LOG_IN)
    # The chain runs against the servers: the overlay's menu shows the served avatar.
    menu = overlay_menu(p, "the overlay's main menu with the served avatar did not come")
    stars = [menu.count(lambda r, g, b: r > 180 and g > 140 and b < 90, box=(136 + 21 * i, 60, 20, 20))
             for i in range(5)]
    if min(stars[:3]) < 40 or max(stars[3:]) > 10:
        raise CaseFailed("three of five reputation stars should be lit: %s" % stars)
    # The served advertisement: its title under News, the program's "ad.png" in its panel.
    if lit(menu, (200, 210, 270, 60)) < 60:
        raise CaseFailed("the advertisement's title does not show under News")
    if lit(menu, (10, 184, 180, 60)) < 2000:
        raise CaseFailed("the advertisement's picture does not show")

    leave_overlay(p, p.mark(), "game_menu", "the game's main menu")


def main():
    try:
        chat = ChatServer()
    except Missing as e:
        print("overlay_login: skipped: no chat server on this machine (%s)" % e)
        return 77
    web = Server("webservices.py")
    try:
        chat.register(NAME, PASSWORD)
        script_configuration(web)
        script_overlay_login(web, NAME, 9, NEWS)
        with ServedPlayer(main_program(), overlay_hosts(web, chat), NAME, name="overlay_login", budget=120.0,
                          lang="en_US.UTF-8") as p:
            try:
                case(p)
            finally:
                keep_shots(p)
    except CaseFailed as e:
        print("overlay_login: FAILED:", e)
        return 1
    finally:
        web.stop()
        chat.stop()
    print("overlay_login: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
