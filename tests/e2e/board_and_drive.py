"""The player walks from the start of level 1 to the jeep on the road north of it, meets
its side (the soldier does not walk into it), taps the use button that shows there, and
drives it with the keys: ahead along the road, then turning right with the right key held.
Shot down on the way (the road is under the enemies' fire), he goes on from the last
checkpoint as a player does, by the death screen's continue."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from player import run_case  # noqa: E402
from route import Keys, angle_diff, heading, in_vehicle, next_player, travel, walk_to, walk_until  # noqa: E402

USE_BUTTON = (342, 172)   # the HUD's use button, where it shows beside a vehicle
JEEP = (-770.0, 20.0)     # where it is parked, heading east; climbed from its north side
STEP = 40.0               # the least way between two places a heading is taken from
TURN_STEPS = 30           # steps of the right turn looked at before it counts as none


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
    # Where he stands once the keys are let go: two lines after the last one that walked him,
    # so at least one whole line of the game's time has passed.
    next_player(p)
    e = next_player(p)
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


def to_the_wheel(p, retry):
    """At the jeep's wheel, on foot to it first unless a checkpoint put him there."""
    c = in_vehicle(p, "jeep") if retry else None
    return c if c is not None else board_jeep(p)


def drive(p, jeep_entity):
    e = p.wait_event("player", 5, where=lambda e: e.int("entity") == jeep_entity, after=p.mark())
    if e is None:
        p.fail("the trace does not follow the jeep")
    keys = Keys(p)
    try:
        start = e.floats("pos")
        keys.hold(("w",))
        b = travel(p, start, 150)
        if b is None:
            p.fail("the up key did not drive the jeep: from %s to %s" % (start, p.player()["pos"]))
        # Its heading from two places a step apart (two lines can show the same place when
        # the game draws slowly), then the right key with the up key: each further step's
        # heading is added up until the turn shows one way or the other.
        a, b = b.floats("pos"), travel(p, b.floats("pos"), STEP)
        if b is None:
            p.fail("the jeep stopped on the road at %s" % (a,))
        b = b.floats("pos")
        before = going = heading(a, b)
        keys.hold(("w", "d"))
        turned = 0.0
        for _ in range(TURN_STEPS):
            c = travel(p, b, STEP)
            if c is None:
                p.fail("the jeep stopped while turning at %s" % (b,))
            c = c.floats("pos")
            now = heading(b, c)
            turned += angle_diff(now, going)
            going, b = now, c
            if abs(turned) >= 10:
                break
        p.shot("driving")
        if turned > -10:
            p.fail("the right key did not turn the jeep right: heading %.0f, then %.0f after turning %.0f"
                   % (before, going, turned))
    finally:
        keys.release()


def play(p):
    p.new_game()
    p.survive(lambda retry: drive(p, to_the_wheel(p, retry).int("entity")), "to the jeep and off in it")


def main():
    return run_case("board_and_drive", 90, play)


if __name__ == "__main__":
    sys.exit(main())
