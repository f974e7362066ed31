"""Shared steps of the player's cases that leave pages: the GUI screens as the trace numbers
them, the way to the main menu and into play, opening a page by taps and leaving it by Escape
or its back button, each checked on the game's "page" trace lines."""

from player import CaseFailed, GS_LANGUAGE, GS_TITLE, GS_MENUS, GS_BRIEFING, GS_LEVEL_LOADING, \
    GS_LEVEL_READY, GS_PLAY

# GUI screens as the trace numbers them.
MAIN, CAMPAIGNS, DIFFICULTY, OPTIONS, OPTIONS_IN_GAME, HELP, ACHIEVEMENTS = 1, 3, 9, 10, 11, 12, 13
LANGUAGE, PAUSE, HUD, CONFIRM, SOUND, GAME_SETTINGS, VISUALS = 14, 15, 16, 18, 34, 35, 36
INFO, PAGED, TROPHIES, ABOUT = 41, 42, 43, 44

BACK = (240, 290)        # the back button of the list pages
PAGED_BACK = (100, 290)  # the paged pages put it bottom left
TROPHIES_BACK = (410, 290)
PAUSE_RESUME = (240, 290)


def screen_is(screen):
    return lambda e: e.int("screen") == screen


def open_page(p, taps, screen, what):
    """Taps each point in turn (a page that fades in takes no tap: the last one is repeated)
    until the page comes; then waits for its fade-in to end."""
    for x, y in taps[:-1]:
        p.tap(x, y)
        p.sleep(1.0)
    mark = p.mark()
    x, y = taps[-1]
    p.advance_until(x, y, lambda: p.wait_event("page", 0, screen_is(screen), after=mark) is not None,
                    what, tries=4, wait=2.0)
    p.sleep(0.3)


def leave(p, how, parent, what, failures):
    """Leaves the page on screen by Escape (how is None) or a tap on how; the page it came
    from must follow. A page still fading in takes neither (on a busy machine its fade can
    outlast the pause after it came), so the key or tap is given again, up to three times,
    each given 4 s."""
    mark = p.mark()
    for _ in range(3):
        if how is None:
            p.key("Escape")
        else:
            p.tap(*how)
        if p.wait_event("page", 4.0, screen_is(parent), after=mark) is not None:
            p.sleep(0.3)
            return True
    failures.append("%s: %s did not lead back" % (what, "Escape" if how is None else "the back button"))
    p.shot(what.replace(" ", "_").replace(":", ""))
    return False


def both_ways(p, taps, screen, back, parent, what, failures):
    for how in (None, back):
        open_page(p, taps, screen, what)
        if not leave(p, how, parent, what, failures):
            raise CaseFailed("; ".join(failures) + " (the rest of the pages were not tried)")


def to_main_menu(p):
    """From a fresh start (the language page: English) through the title to the main menu."""
    for _ in range(300):
        if p.state() in (GS_LANGUAGE, GS_TITLE):
            break
        p.sleep(0.1)
    if p.state() == GS_LANGUAGE:
        p.sleep(1.0)
        p.advance_until(240, 75, lambda: p.state() == GS_TITLE, "the title page")
    p.sleep(0.5)
    p.advance_until(240, 160, lambda: p.state() == GS_MENUS, "the main menu")
    if p.wait_event("page", 5.0, screen_is(MAIN)) is None:
        raise CaseFailed("the main menu did not come up")
    p.sleep(1.0)


def start_level(p, difficulty_y=75):
    """From the main menu into play in the first level: new game, a difficulty (Recruit at
    y 75, Soldier at 155), the briefing and the loading page."""
    open_page(p, [(240, 80)], DIFFICULTY, "the difficulty page")
    p.advance_until(240, difficulty_y, lambda: p.state() in (GS_BRIEFING, GS_LEVEL_LOADING), "the briefing")
    p.sleep(1.0)
    if p.state() == GS_BRIEFING:
        p.advance_until(240, 160, lambda: p.state() in (GS_LEVEL_LOADING, GS_LEVEL_READY), "the loading page")
    if not p.wait_state(GS_LEVEL_READY, 60):
        raise CaseFailed("the level did not load")
    p.sleep(0.5)
    p.advance_until(240, 160, lambda: p.state() == GS_PLAY, "play", wait=4.0)
    p.sleep(1.0)
