"""Level 1 finished from a fresh save with the mouse and keys only: the player walks to the
jeep, boards it with the use button, drives east along the road to the exit at its far end,
lets the exit's scene run with the up key held (once the scene is over the jeep drives on),
comes back for the exit's message, and when the level ends goes
through the statistics page with taps. Nothing overlooks the road's east end while the exit's
scene and message hold the jeep there."""
import math
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from board_and_drive import board_jeep  # noqa: E402
from player import GS_LEVEL_WON, GS_PLAY, GS_PLAYER_DEAD, GS_STATISTICS, CaseFailed, run_case  # noqa: E402
from route import drive_to  # noqa: E402

EXIT = (900.0, 0.0)   # the road's east end, where the level's exit waits
SKIP = (240, 300)     # the cut-scene's skip band along the bottom of the screen


def reach_exit(p, jeep):
    p.wait_event("player", 5, where=lambda e: e.int("entity") == jeep, after=p.mark())
    e = None
    try:
        e = drive_to(p, EXIT[0], EXIT[1], within=70, timeout=25,
                     stop=lambda e: p.state() != GS_PLAY or e.get("scene") == "1")
    except CaseFailed:
        if p.state() == GS_PLAY:
            raise
    if e is not None and e.get("scene") == "1":
        held_through_the_scene(p)


def held_through_the_scene(p):
    """The exit's scene holds the jeep at the exit's edge. The up key, put down while it runs
    and held on, drives the jeep on once it is over: the game drops every touch when a scene
    starts and ends, and the key's finger must come back rather than go dead."""
    p.key_down("w")
    try:
        end = p.wait_event("player", 10, where=lambda e: e.get("scene") == "0", after=p.mark())
        if end is None:
            p.fail("the exit's scene did not end")
        sx, sy, _ = end.floats("pos")
        p.sleep(1.5)
        x, y, _ = p.player().floats("pos")
        if p.state() == GS_PLAY and math.hypot(x - sx, y - sy) < 100:
            p.fail("after the exit's scene the held key did not drive the jeep on (from %.0f,%.0f to %.0f,%.0f)"
                   % (sx, sy, x, y))
    finally:
        p.key_up("w")


def until_level_won(p, timeout=40):
    """The exit's scene runs (a tap on the skip band skips it), then its message; the level
    ends once the exit's checkpoint is on with the player in it. Pushed off the exit (by
    fire), he drives back onto it."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        s = p.state()
        if s in (GS_LEVEL_WON, GS_STATISTICS):
            return
        if s == GS_PLAYER_DEAD:
            p.fail("the player died on the way out")
        x, y, _ = p.player().floats("pos")
        if s == GS_PLAY and math.hypot(x - EXIT[0], y - EXIT[1]) > 90:
            try:
                drive_to(p, EXIT[0], EXIT[1], within=70, timeout=3, stop=lambda e: p.state() != GS_PLAY)
            except CaseFailed:
                pass
        p.tap(*SKIP)
        p.sleep(1.0)
    p.fail("the level did not end at its exit (state %s, player %s)" % (p.state(), p.player()))


def statistics(p):
    if not p.wait_state(GS_STATISTICS, 20):
        p.fail("no statistics page after the level")
    p.sleep(1.5)
    p.shot("statistics")
    for _ in range(8):
        if p.state() != GS_STATISTICS:
            return
        p.tap(240, 160)
        p.sleep(1.5)
    p.fail("taps did not leave the statistics page")


def play(p):
    p.new_game()
    c = board_jeep(p)
    reach_exit(p, c.int("entity"))
    until_level_won(p)
    statistics(p)


def main():
    return run_case("finish_level1", 150, play)


if __name__ == "__main__":
    sys.exit(main())
