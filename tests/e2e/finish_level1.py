"""Level 1 finished from a fresh save with the mouse and keys only: the player walks to the
jeep, boards it with the use button and drives east along the road to the exit at its far
end, where the level's ending starts its scene. The up key goes down while the scene runs and
stays held; a tap on the skip band ends the scene and with it the mission. The key, held into
the statistics page and lifted there, must not act on the page (the game drops the key's finger
when the scene ends and when the state changes; it is withdrawn, never released as a tap).
Then taps go through the statistics page. Nothing overlooks the road's east end while the
ending's scene holds the jeep there. Shot down on the way (at a busy machine's pace the
enemies along the road have longer to aim), he goes on from the last checkpoint as a player
does, by the death screen's continue."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from board_and_drive import to_the_wheel  # noqa: E402
from player import GS_LEVEL_WON, GS_PLAY, GS_PLAYER_DEAD, GS_STATISTICS, CaseFailed, run_case  # noqa: E402
from route import drive_to  # noqa: E402

EXIT = (900.0, 0.0)   # the road's east end, where the level's exit waits
SKIP = (240, 300)     # the cut-scene's skip band along the bottom of the screen


def reach_exit(p, jeep):
    p.wait_event("player", 5, where=lambda e: e.int("entity") == jeep, after=p.mark())
    try:
        drive_to(p, EXIT[0], EXIT[1], within=70, timeout=25,
                 stop=lambda e: p.state() != GS_PLAY or e.get("scene") == "1")
    except CaseFailed:
        if p.state() == GS_PLAY:
            raise


def until_level_won(p, timeout=40):
    """The ending's scene runs; the up key goes down under it and stays held; a tap on the
    skip band ends the scene and the mission. Pushed off the exit before the scene starts (by
    fire), he drives back onto it."""
    end = p.clock() + timeout
    while p.clock() < end:
        s = p.state()
        if s in (GS_LEVEL_WON, GS_STATISTICS):
            if "w" not in p.keys_down:
                p.fail("the level ended without its ending's scene")
            return
        if s == GS_PLAYER_DEAD:
            p.fail("the player fell on the way out")
        e = p.player()
        if s == GS_PLAY and e is not None and e.get("scene") == "1":
            if "w" not in p.keys_down:
                p.key_down("w")
                p.sleep(1.0)
            p.tap(*SKIP)
        elif s == GS_PLAY and "w" not in p.keys_down:
            x, y, _ = e.floats("pos")
            if math.hypot(x - EXIT[0], y - EXIT[1]) > 90:
                try:
                    drive_to(p, EXIT[0], EXIT[1], within=70, timeout=3,
                             stop=lambda e: p.state() != GS_PLAY or e.get("scene") == "1")
                except CaseFailed:
                    pass
        p.sleep(1.0)
    p.fail("the level did not end at its exit (state %s, player %s)" % (p.state(), p.player()))


def statistics(p):
    if not p.wait_state(GS_STATISTICS, 20):
        p.fail("no statistics page after the level")
    p.sleep(1.5)
    p.shot("statistics")
    # The key held since the scene: neither holding it nor lifting it moves the page on.
    p.key_up("w")
    p.sleep(1.5)
    if p.state() != GS_STATISTICS:
        p.fail("the up key, held from the ending's scene and lifted on the statistics page, left it (state %s)"
               % p.state())
    for _ in range(8):
        if p.state() != GS_STATISTICS:
            return
        p.tap(240, 160)
        p.sleep(1.5)
    p.fail("taps did not leave the statistics page")


def to_the_end(p, retry):
    reach_exit(p, to_the_wheel(p, retry).int("entity"))
    until_level_won(p)


def play(p):
    p.new_game()
    p.survive(lambda retry: to_the_end(p, retry), "to the jeep and along the road to the exit")
    statistics(p)


def main():
    return run_case("finish_level1", 150, play)


if __name__ == "__main__":
    sys.exit(main())
