"""A player leaves the pages of play: in level 1 Escape (the back key) opens the pause page and
leaves it again, and so does the pause page's own resume button; the in-game options, help and
quit question opened from the pause page are left with Escape and with their back buttons.
Then the player walks up the road into the enemies' fire and waits to fall; on the death
screen Escape asks the quit question and answers it No, and the quit choice answered Yes
leads to a main menu that is drawn (not a black screen). Driven through X input only; pages,
states and the player's death are read from the game's trace."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from player import CaseFailed, Player, GS_MENUS, GS_PLAYER_DEAD, main_program  # noqa: E402
from leaving import (BACK, CONFIRM, HELP, HUD, MAIN, OPTIONS_IN_GAME, PAUSE, leave, open_page,  # noqa: E402
                     screen_is, start_level, to_main_menu)

NO = (240, 239)
YES = (240, 195)
DEATH_QUIT = (240, 221)  # the death screen's third choice
DEATH_WAIT = 35          # seconds the player stands in the enemies' fire at most


def pause_pages(p, failures):
    for how, what in ((None, "Escape"), (BACK, "its resume button")):
        mark = p.mark()
        p.key("Escape")
        if p.wait_event("page", 4.0, screen_is(PAUSE), after=mark) is None:
            failures.append("play: Escape did not open the pause page")
            return
        p.sleep(0.5)
        leave(p, how, HUD, "pause page, left by %s" % what, failures)
        p.sleep(0.5)
    mark = p.mark()
    p.key("Escape")
    if p.wait_event("page", 4.0, screen_is(PAUSE), after=mark) is None:
        failures.append("play: Escape did not open the pause page again")
        return
    p.sleep(0.5)
    # The pause page's rows: options 75, checkpoint 115, restart 155, help 195, quit 235.
    for y, screen, back, what in ((75, OPTIONS_IN_GAME, BACK, "in-game options"), (195, HELP, BACK, "in-game help"),
                                  (235, CONFIRM, NO, "quit question")):
        for how in (None, back):
            open_page(p, [(240, y)], screen, what)
            leave(p, how, PAUSE, what, failures)
    leave(p, None, HUD, "pause page", failures)


def death_screen(p, failures):
    # Up the road and into the village, then stand until the enemies' fire ends it.
    p.key_down("w")
    p.sleep(4.0)
    p.key_up("w")
    if not p.wait_state(GS_PLAYER_DEAD, DEATH_WAIT):
        failures.append("the player did not fall in %d s in the enemies' fire (no death screen to leave)"
                        % DEATH_WAIT)
        return
    p.sleep(2.5)  # the red veil comes up before the death screen takes input
    p.shot("death_screen")
    mark = p.mark()
    p.key("Escape")
    if p.wait_event("page", 4.0, screen_is(CONFIRM), after=mark) is None:
        failures.append("death screen: Escape did not ask the quit question")
    else:
        p.sleep(0.5)
        leave(p, None, HUD, "death screen's quit question (Escape answers No)", failures)
    p.sleep(0.5)
    open_page(p, [DEATH_QUIT], CONFIRM, "the death screen's quit question")
    mark = p.mark()
    p.tap(*YES)
    if p.wait_event("page", 15.0, screen_is(MAIN), after=mark) is None or not p.wait_state(GS_MENUS, 5):
        failures.append("death screen: Quit answered Yes did not lead to the main menu")
        return
    p.sleep(1.5)
    menu = p.shot("after_quit")
    lit = menu.count(lambda r, g, b: max(r, g, b) > 60)
    if lit < 480 * 320 // 10:
        failures.append("death screen: after Quit the main menu is not drawn (%d lit pixels)" % lit)


def main():
    failures = []
    with Player(main_program(), name="play_back", budget=88) as p:
        to_main_menu(p)
        start_level(p, difficulty_y=155)  # Soldier: the enemies' fire hurts
        pause_pages(p, failures)
        death_screen(p, failures)
        if failures:
            p.fail("; ".join(failures))
    print("play_back: play, the pause page, its pages and the death screen left as a player leaves them")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except CaseFailed as error:
        print("play_back: FAILED: %s" % error)
        sys.exit(1)
