"""The player walks from the start of level 1 to the jeep on the road north of it, meets
its side (the soldier does not walk into it), taps the use button that shows there, and
drives it with the keys: ahead along the road, then turning right with the right key held."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from player import run_case  # noqa: E402
from route import Keys, angle_diff, next_player, walk_to, walk_until  # noqa: E402

USE_BUTTON = (342, 172)   # the HUD's use button, where it shows beside a vehicle
JEEP = (-770.0, 20.0)     # where it is parked, heading east; climbed from its north side


def board_jeep(p):
    # Up past its west end (clear of the low cover west of the way north), then east along its
    # north side, clear of it; then straight at its side, which stops him where the use button
    # shows.
    walk_to(p, -760, -740, within=25, precise=True)
    walk_to(p, -965, -300, within=40, precise=True)
    walk_to(p, -965, 190, within=40, precise=True)
    walk_to(p, JEEP[0], 190, within=25, precise=True)
    e = walk_until(p, -90.0, lambda e: e.int("use") == 1, timeout=6)
    if e is None:
        e = p.player()
        p.fail("no use button beside the jeep: he stopped at %s" % e["pos"])
    x, y, _ = e.floats("pos")
    p.sleep(0.5)
    e = p.player()
    x, y, _ = e.floats("pos")
    if y < JEEP[1] + 50 + 40:
        p.fail("the soldier stands inside the jeep at %.0f,%.0f" % (x, y))
    p.shot("beside-jeep")
    m = p.mark()
    p.tap(*USE_BUTTON)
    c = p.wait_event("control", 8, where=lambda e: e.int("jeep") == 1, after=m)
    if c is None:
        p.fail("the use button did not board the jeep")
    return c


def drive(p, jeep_entity):
    e = p.wait_event("player", 5, where=lambda e: e.int("entity") == jeep_entity, after=p.mark())
    if e is None:
        p.fail("the trace does not follow the jeep")
    keys = Keys(p)
    try:
        start = e.floats("pos")
        keys.hold(("w",))
        p.sleep(0.6)
        a = next_player(p).floats("pos")
        b = next_player(p).floats("pos")
        if math.hypot(b[0] - start[0], b[1] - start[1]) < 150:
            p.fail("the up key did not drive the jeep: from %s to %s" % (start, b))
        before = math.degrees(math.atan2(b[1] - a[1], b[0] - a[0]))
        keys.hold(("w", "d"))
        p.sleep(0.5)
        c = next_player(p).floats("pos")
        d = next_player(p).floats("pos")
        after = math.degrees(math.atan2(d[1] - c[1], d[0] - c[0]))
        p.shot("driving")
        if angle_diff(after, before) > -10:
            p.fail("the right key did not turn the jeep right: heading %.0f then %.0f" % (before, after))
    finally:
        keys.release()


def play(p):
    p.new_game()
    c = board_jeep(p)
    drive(p, c.int("entity"))


def main():
    return run_case("board_and_drive", 90, play)


if __name__ == "__main__":
    sys.exit(main())
