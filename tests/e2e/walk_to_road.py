"""The soldier walks with the keys from the start of level 1 to the road: the up and left
keys together take him north, and he gets there without being stopped on the way."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from player import run_case  # noqa: E402

ROAD_EDGE_Y = -128.0  # the road runs along y = 0, 256 wide


def walk(p):
    start = p.player()
    sx, sy, _ = start.floats("pos")
    p.key_down("w")
    p.key_down("a")
    try:
        last, still = sy, 0
        for _ in range(20):
            e = p.wait_event("player", 3, after=p.mark())
            if e is None:
                p.fail("no player line while walking")
            x, y, _ = e.floats("pos")
            if y > ROAD_EDGE_Y:
                if abs(x - sx) > 150:
                    p.fail("he did not walk north: from %.0f,%.0f to %.0f,%.0f" % (sx, sy, x, y))
                return
            still = still + 1 if y - last < 20 else 0
            if still >= 2:
                p.fail("stopped at %.0f,%.0f on the way to the road" % (x, y))
            last = y
        p.fail("did not reach the road")
    finally:
        p.key_up("a")
        p.key_up("w")


def play(p):
    p.new_game()
    walk(p)


def main():
    return run_case("walk_to_road", 60, play)


if __name__ == "__main__":
    sys.exit(main())
