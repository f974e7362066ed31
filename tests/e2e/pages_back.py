"""A player leaves every front-end page (one group of them, named by the second argument):
each page the menus reach without a network is opened
by taps and left once with Escape (the back key) and once with its own back button, and must
land on the page it was opened from; the next-page arrow of the control layout turns its page
on a tap. Driven through X input only; the pages are read from the game's trace."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from player import CaseFailed, Player, main_program  # noqa: E402
from leaving import (ABOUT, ACHIEVEMENTS, BACK, CAMPAIGNS, CONFIRM, DIFFICULTY, GAME_SETTINGS, HELP,  # noqa: E402
                     INFO, LANGUAGE, MAIN, OPTIONS, PAGED, PAGED_BACK, SOUND, TROPHIES, TROPHIES_BACK, VISUALS,
                     leave, open_page, to_main_menu)

NO = (240, 239)  # the No of a yes/no question


def both_ways(p, taps, screen, back, parent, what, failures):
    for how in (None, back):
        open_page(p, taps, screen, what)
        if not leave(p, how, parent, what, failures):
            raise CaseFailed("; ".join(failures) + " (the pages after it were not tried)")


def settings(p, failures):
    # From the main menu (English; its rows are 40 px apart from y 80).
    both_ways(p, [(240, 120)], CAMPAIGNS, BACK, MAIN, "campaigns", failures)
    both_ways(p, [(240, 80)], DIFFICULTY, BACK, MAIN, "difficulty", failures)
    both_ways(p, [(240, 200)], OPTIONS, BACK, MAIN, "options", failures)
    # The options' pages (rows 30 px apart from y 70).
    open_page(p, [(240, 200)], OPTIONS, "options")
    for y, screen, back, what in ((70, CONFIRM, NO, "erase question"), (100, SOUND, BACK, "sound"),
                                  (130, PAGED, PAGED_BACK, "control layout")):
        both_ways(p, [(240, y)], screen, back, OPTIONS, what, failures)
    # The control layout's next-page arrow turns its page on a tap.
    open_page(p, [(240, 130)], PAGED, "control layout")
    p.sleep(0.5)
    before = p.shot("layout_a")
    p.tap(460, 152)
    p.sleep(1.5)
    after = p.shot("layout_b")
    if after.difference(before, box=(120, 40, 240, 200)) < 200:
        failures.append("control layout: a tap on the next-page arrow did not turn the page")
    leave(p, None, OPTIONS, "control layout", failures)
    leave(p, None, MAIN, "options", failures)


def options(p, failures):
    open_page(p, [(240, 200)], OPTIONS, "options")
    for y, screen, what in ((160, GAME_SETTINGS, "game settings"), (190, VISUALS, "visuals"),
                            (220, LANGUAGE, "language")):
        both_ways(p, [(240, y)], screen, BACK, OPTIONS, what, failures)
    leave(p, None, MAIN, "options", failures)
    both_ways(p, [(80, 290)], INFO, BACK, MAIN, "info", failures)
    open_page(p, [(80, 290)], INFO, "info")
    both_ways(p, [(240, 75)], HELP, BACK, INFO, "help", failures)
    both_ways(p, [(240, 115)], ABOUT, BACK, INFO, "about", failures)
    leave(p, None, MAIN, "info", failures)


def help_pages(p, failures):
    open_page(p, [(80, 290)], INFO, "info")
    open_page(p, [(240, 75)], HELP, "help")
    for y, what in ((75, "help: controls"), (115, "help: gameplay"), (155, "help: weapons"), (195, "help: maps"),
                    (235, "help: tips")):
        both_ways(p, [(240, y)], PAGED, PAGED_BACK, HELP, what, failures)
    leave(p, None, INFO, "help", failures)
    leave(p, None, MAIN, "info", failures)


def achievements(p, failures):
    both_ways(p, [(240, 240)], ACHIEVEMENTS, BACK, MAIN, "achievements", failures)
    open_page(p, [(240, 240)], ACHIEVEMENTS, "achievements")
    both_ways(p, [(240, 75)], TROPHIES, TROPHIES_BACK, ACHIEVEMENTS, "trophies", failures)
    both_ways(p, [(240, 115)], PAGED, PAGED_BACK, ACHIEVEMENTS, "unlockables", failures)
    both_ways(p, [(240, 155)], PAGED, PAGED_BACK, ACHIEVEMENTS, "level notes", failures)
    leave(p, None, MAIN, "achievements", failures)


GROUPS = {"settings": settings, "options": options, "help": help_pages, "achievements": achievements}


def main():
    # The pages come in groups, each a case of its own within the time budget: the group's
    # name follows the program.
    group = sys.argv[2] if len(sys.argv) > 2 else "settings"
    failures = []
    with Player(main_program(), name="pages_back_" + group, budget=85) as p:
        to_main_menu(p)
        GROUPS[group](p, failures)
        if failures:
            p.fail("; ".join(failures))
    print("pages_back %s: every page left with Escape and with its back button" % group)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except CaseFailed as error:
        print("pages_back: FAILED: %s" % error)
        sys.exit(1)
