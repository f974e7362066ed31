"""The player walks from the start of level 1 to the tank south-east of it, to its north side,
walks into the tank until it stops him where the use button shows,
taps the button and drives the tank with the keys: the hull turns to the stick and the tank
goes that way. Shot down on the way, he goes on from the last checkpoint as a player does, by
the death screen's continue."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from player import run_case  # noqa: E402
from route import Keys, in_vehicle, next_player, travel, walk_to, walk_until  # noqa: E402

USE_BUTTON = (342, 172)   # the HUD's use button, where it shows beside a vehicle
TANK = (-660.0, -1018.0)  # where it is parked, heading west; climbed from its north side


def board_tank(p):
    # East from the start, then south at the tank's middle until it stops him beside it (it
    # is solid) with the use button shown.
    walk_to(p, TANK[0], -790, within=25, precise=True)
    e = walk_until(p, -90.0, lambda e: e.int("use") == 2, timeout=6)
    if e is None:
        e = next_player(p)
        p.fail("no use button beside the tank; he stands at %s" % e["pos"])
    # Walking on at it, he stays beside it.
    walk_until(p, -90.0, lambda e: False, timeout=1.5)
    e = next_player(p)
    if e.floats("pos")[1] < TANK[1] + 90 or e.int("use") != 2:
        p.fail("he walked into the tank: at %s, use=%s" % (e["pos"], e.get("use")))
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
        e = travel(p, start, 100)
        p.shot("driving-tank")
        if e is None:
            p.fail("the up key did not drive the tank: from %s to %s" % (start, p.player()["pos"]))
    finally:
        keys.release()


def to_the_tank_and_off(p, retry):
    c = in_vehicle(p, "tank") if retry else None
    drive(p, (c if c is not None else board_tank(p)).int("entity"))


def play(p):
    p.new_game()
    p.survive(lambda retry: to_the_tank_and_off(p, retry), "to the tank and off in it")


def main():
    return run_case("board_tank", 90, play)


if __name__ == "__main__":
    sys.exit(main())
