"""Walking and driving the way a player does, for the player's suite: only the direction keys
(W A S D, the move stick under the thumb), chosen from where the trace's player line says he
is and where the camera looks.

    from route import walk_to, drive_to
    walk_to(p, -800, 170)              # on foot, to within 40 units of the point
    drive_to(p, 880, 20)               # at the wheel of the jeep
"""

import math

from player import CaseFailed

# The direction keys as the move stick reads them: the angle from the camera's heading
# (counter-clockwise, degrees) each key or pair pushes the stick to.
STICK = [
    (0.0, ("w",)), (45.0, ("w", "a")), (90.0, ("a",)), (135.0, ("s", "a")),
    (180.0, ("s",)), (-135.0, ("s", "d")), (-90.0, ("d",)), (-45.0, ("w", "d")),
]

WALK_SPEED = 200.0
SKIP = (240, 300)   # the cut-scene's skip band along the bottom of the screen  # units a second, roughly: the length of a short step's key press


def angle_diff(a, b):
    """a - b in degrees, in [-180, 180)."""
    return (a - b + 180.0) % 360.0 - 180.0


def keys_toward(camera, heading):
    """The keys whose stick direction lies nearest the world heading (degrees, 0 east)."""
    rel = angle_diff(heading, camera)
    return min(STICK, key=lambda entry: abs(angle_diff(rel, entry[0])))[1]


class Keys:
    """The keys held now: hold() presses what is new and lets go of what is not wanted."""

    def __init__(self, p):
        self.p = p
        self.held = ()

    def hold(self, keys):
        for k in self.held:
            if k not in keys:
                self.p.key_up(k)
        for k in keys:
            if k not in self.held:
                self.p.key_down(k)
        self.held = tuple(keys)

    def release(self):
        self.hold(())


def next_player(p, timeout=3.0):
    e = p.wait_event("player", timeout, after=p.mark())
    if e is None:
        raise CaseFailed("no player line in the trace")
    return e


def in_vehicle(p, kind):
    """The last control line when it put the soldier in the vehicle of that kind ("jeep",
    "tank") and the trace still follows that vehicle, else None: after a fall he may stand at
    a checkpoint on foot or at the controls."""
    controls = p.events("control")
    if not controls or controls[-1].int(kind) != 1:
        return None
    if next_player(p).int("entity") != controls[-1].int("entity"):
        return None
    return controls[-1]


def travel(p, start, distance, lines=80):
    """Reads the player lines until one stands at least `distance` from start (x, y); returns
    it, or None after `lines` lines. A line comes four times a second at the game's pace and
    never more than once a frame, so the bound is in the game's frames, not in real time: on a
    busy machine the game runs slower and the wait lasts longer."""
    for _ in range(lines):
        e = next_player(p)
        x, y, _ = e.floats("pos")
        if math.hypot(x - start[0], y - start[1]) >= distance:
            return e
    return None


def heading(a, b):
    """The world heading (degrees, 0 east) from point a to point b."""
    return math.degrees(math.atan2(b[1] - a[1], b[0] - a[0]))


def in_melee(p, e, keys=None):
    """True while an attacker closes in on the soldier ("Strike back!"): the keys are let go,
    and once the prompt takes an answer (phase 2) the player strikes back with Space."""
    melee = e.get("melee", "-")
    if melee == "-":
        return False
    if keys is not None:
        keys.release()
    if melee == "2":
        p.key("space", 0.2)
    return True


def walk_to(p, x, y, within=60.0, timeout=30.0, stop=None, stuck_lines=4, precise=False):
    """Walks the soldier to within `within` of (x, y) and returns the last player line.
    He holds the keys toward the point; with precise, near it he takes short steps. stop(event) may
    end the walk early (returns that event). Fails when he stands still for stuck_lines
    player lines in a row while keys are held, or after timeout seconds."""
    keys = Keys(p)
    end = p.clock() + timeout
    last, still = None, 0
    try:
        while p.clock() < end:
            e = next_player(p)
            if stop is not None and stop(e):
                return e
            if in_melee(p, e, keys):
                last, still = None, 0
                continue
            px, py, _ = e.floats("pos")
            d = math.hypot(x - px, y - py)
            if d <= within:
                return e
            if last is not None and math.hypot(px - last[0], py - last[1]) < 5.0:
                still += 1
                if still >= stuck_lines:
                    raise CaseFailed("the soldier stopped at %.0f,%.0f on his way to %.0f,%.0f" % (px, py, x, y))
                # The game drops a held key when it takes the controls a moment (a
                # checkpoint, a message): lift the thumb and put it down again.
                keys.release()
            else:
                still = 0
            last = (px, py)
            want = keys_toward(float(e["camera"]), math.degrees(math.atan2(y - py, x - px)))
            if not precise or d > 2.0 * WALK_SPEED * 0.25:
                keys.hold(want)
            else:
                # A short step, then a look: a line comes only four times a second.
                keys.hold(want)
                p.sleep(max(0.15, min(0.3, (d - within * 0.5) / WALK_SPEED)))
                keys.release()
                next_player(p)
                still = 0
        raise CaseFailed("the soldier did not reach %.0f,%.0f in %.0f s" % (x, y, timeout))
    finally:
        keys.release()


def walk_until(p, heading, stop, timeout=10.0):
    """Holds the keys toward a world heading until stop(event) holds; returns that event, or
    None when he stood still for three lines first."""
    keys = Keys(p)
    end = p.clock() + timeout
    last, still = None, 0
    try:
        while p.clock() < end:
            e = next_player(p)
            if stop(e):
                return e
            if in_melee(p, e, keys):
                last, still = None, 0
                continue
            px, py, _ = e.floats("pos")
            if last is not None and math.hypot(px - last[0], py - last[1]) < 5.0:
                still += 1
                if still >= 3:
                    return None
            else:
                still = 0
            last = (px, py)
            keys.hold(keys_toward(float(e["camera"]), heading))
        return None
    finally:
        keys.release()


def drive_to(p, x, y, within=120.0, timeout=30.0, stop=None):
    """Drives the vehicle under control to within `within` of (x, y): the up key held, and
    the left or right key with it while the way it goes (from its last two positions) is more
    than 15 degrees off the point. Returns the last player line."""
    keys = Keys(p)
    end = p.clock() + timeout
    last = None
    try:
        keys.hold(("w",))
        while p.clock() < end:
            e = next_player(p)
            if stop is not None and stop(e):
                return e
            px, py, _ = e.floats("pos")
            if math.hypot(x - px, y - py) <= within:
                return e
            if e.get("scene") == "1":
                # A cut-scene holds the vehicle: a tap on the skip band along the bottom
                # skips it (what a player in a hurry does).
                p.tap(*SKIP)
                last = None
                continue
            if last is not None and math.hypot(px - last[0], py - last[1]) <= 5.0:
                # Standing: the game dropped the held keys (a cut-scene, a checkpoint) or
                # something is in the way; lift the thumb and put it down again.
                keys.release()
                keys.hold(("w",))
            elif last is not None:
                going = math.degrees(math.atan2(py - last[1], px - last[0]))
                off = angle_diff(math.degrees(math.atan2(y - py, x - px)), going)
                if off > 15.0:
                    keys.hold(("w", "a"))
                elif off < -15.0:
                    keys.hold(("w", "d"))
                else:
                    keys.hold(("w",))
            last = (px, py)
        raise CaseFailed("the vehicle did not reach %.0f,%.0f in %.0f s" % (x, y, timeout))
    finally:
        keys.release()
