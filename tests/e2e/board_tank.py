"""The player walks from the start of level 1 to the tank south of it, to its east side where
the use button shows, taps the button and drives the tank with the keys: the hull turns to
the stick and the tank goes that way."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from player import CaseFailed, Player, main_program  # noqa: E402
from route import Keys, next_player, walk_to  # noqa: E402

USE_BUTTON = (342, 172)   # the HUD's use button, where it shows beside a vehicle
CLIMB = (-470.0, -950.0)  # the tank's climbing place, on its east side


def board_tank(p):
    # South-east past the dash sandbags' south end, then east to the climbing place.
    walk_to(p, -640, -980, within=40, precise=True)
    e = walk_to(p, CLIMB[0], CLIMB[1], within=30, precise=True, stop=lambda e: e.int("use") == 2)
    if e.int("use") != 2:
        e = next_player(p)
    if e.int("use") != 2:
        p.fail("no use button beside the tank at %s" % e["pos"])
    p.shot("beside-tank")
    m = p.mark()
    p.tap(*USE_BUTTON)
    c = p.wait_event("control", 10, where=lambda e: e.int("tank") == 1, after=m)
    if c is None:
        p.fail("the use button did not board the tank")
    return c


def drive(p, tank_entity):
    e = p.wait_event("player", 5, where=lambda e: e.int("entity") == tank_entity, after=p.mark())
    if e is None:
        p.fail("the trace does not follow the tank")
    keys = Keys(p)
    try:
        start = e.floats("pos")
        # The stick up: ahead along the camera; the tank drives off.
        keys.hold(("w",))
        p.sleep(2.0)
        b = next_player(p).floats("pos")
        p.shot("driving-tank")
        if math.hypot(b[0] - start[0], b[1] - start[1]) < 100:
            p.fail("the up key did not drive the tank: from %s to %s" % (start, b))
    finally:
        keys.release()


def main():
    try:
        with Player(main_program(), name="board_tank", budget=90) as p:
            p.new_game()
            c = board_tank(p)
            drive(p, c.int("entity"))
    except CaseFailed as e:
        print("board_tank: FAILED:", e)
        return 1
    print("board_tank: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
