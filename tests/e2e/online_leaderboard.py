"""A player goes online: from the main menu through Multiplayer and Online to the login page,
types the name and password on the on-screen keyboard, logs in, continues to the online menu
and opens the leaderboard. The program's configuration names the test web services and lobby
servers (tests/servers), started here on free loopback ports and scripted with the replies a
player's login and leaderboard get. Driven through X input only; the pages are read from the
game's trace and the screenshots."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from evening import Server, ServedPlayer, online_login, open_leaderboard, script_configuration  # noqa: E402
from leaving import to_main_menu  # noqa: E402
from player import CaseFailed, main_program  # noqa: E402


def case(p, web, lobby):
    to_main_menu(p)
    online_login(p, web, lobby)
    open_leaderboard(p, web)


def main():
    web = Server("webservices.py")
    lobby = Server("lobby.py")
    try:
        script_configuration(web)
        hosts = {"ConfigHost": "127.0.0.1:%d" % web.port, "SkarnMPURL": "socket://127.0.0.1:%d" % lobby.port}
        with ServedPlayer(main_program(), hosts, name="online_leaderboard", budget=120.0, lang="en_US.UTF-8") as p:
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
