"""The player walks from the start of level 1 round the cover course to the tank south of
the start, meets its side, taps the use button that shows there, and drives the tank with
the keys: the hull turns to the stick and the tank goes that way."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from player import CaseFailed, Player, main_program  # noqa: E402
from route import Keys, next_player, walk_to, walk_until  # noqa: E402

USE_BUTTON = (342, 172)   # the HUD's use button, where it shows beside a vehicle
TANK_EAST_FACE = -525.0   # the tank waits at (-600, -950), its long side north to south


def board_tank(p):
    # Up to the road west of the cover course, along the road east of the sandbags north of
    # the course, south past the concrete barrier, and back west south of it to the tank's
    # east side, which stops him where the button shows.
    for x, y, precise in ((-760, -740, True), (-760, 30, False), (10, 30, True), (10, -990, False),
                          (-400, -990, True)):
        walk_to(p, x, y, within=35, precise=precise)
    e = walk_until(p, 180.0, lambda e: e.int("use") == 2, timeout=6)
    if e is None:
        p.fail("no use button beside the tank: he stopped at %s" % p.player()["pos"])
    p.sleep(0.5)
    x, y, _ = p.player().floats("pos")
    if x < TANK_EAST_FACE + 40:
        p.fail("the soldier stands inside the tank at %.0f,%.0f" % (x, y))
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
        # The stick up and to the left: the hull turns that way and the tank drives off.
        keys.hold(("w", "a"))
        p.sleep(2.0)
        b = next_player(p).floats("pos")
        p.shot("driving-tank")
        if math.hypot(b[0] - start[0], b[1] - start[1]) < 100:
            p.fail("the keys did not drive the tank: from %s to %s" % (start, b))
    finally:
        keys.release()


def main():
    try:
        with Player(main_program(), name="board_tank", budget=100) as p:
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
