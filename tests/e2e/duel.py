"""Two players of a LAN match seeking each other out and fighting, each in his own game, the way
players do: the direction keys walk him toward where the other was last seen, a drag on the
look area brings the other under the crosshair, the fire button fires once it has locked on
him or, unlocked, once it is where the shots will hit him.
Where each one is comes from his own game's trace (his player line; the other player is an
actor of his game with his npc line and the screen point he is seen at).

    fighters = [Fighter(host), Fighter(client)]
    duel(fighters, 1, lambda: ..., "the client's kill", 60)   # the client fires, the host closes in
"""

import math
import time

from player import CaseFailed, GS_PLAY
from rifleman_kill import Aim, CROSS, FIRE, LOOK, LOCKED
from route import Keys, angle_diff, keys_toward

NEAR = 350.0        # the shooter stops walking this near
MEET = 600.0        # the one under fire stops this near (he stands still to be hit)
TURN = 200          # pixels of a drag that turn the view half round
PIXELS_PER_DEGREE = 9.4   # how far a point moves across the screen as the view turns a degree


def other_player(p):
    """The other player as this game last traced him: (position, screen point or None), or
    None while he is dead or not yet back."""
    lines = p.events()
    for e in reversed(lines[-40:]):
        if e.kind == "npc" and e.int("life", 0) > 0:
            screen = None if e.get("screen", "-") == "-" else e.floats("screen")
            return e.floats("pos"), screen
        if e.kind == "player" and e is not lines[-1]:
            break
    return None


class Fighter:
    def __init__(self, p):
        self.p = p
        self.keys = Keys(p)
        self.aim = Aim(p)
        self.last = None
        self.still = 0
        self.side_step = 0
        # How far beside the line of sight his shots fly (the weapon is held at the shoulder,
        # beside the camera): learnt from where his shots went, then aimed off by as much.
        self.offset = 0.0

    def stop(self):
        self.keys.release()
        self.aim.forget()
        self.last = None
        self.still = 0

    def step(self, shooting):
        """One look at the trace and what the player does about it; true when he fired."""
        p = self.p
        me = p.player()
        if me is None or p.state() != GS_PLAY or me.int("life", 0) <= 0:
            self.stop()
            return False
        other = other_player(p)
        if other is None:
            self.stop()
            return False
        (ox, oy, _), screen = other
        px, py, _ = me.floats("pos")
        d = math.hypot(ox - px, oy - py)
        # Walking: toward him while far, a few side steps when something stands in the way.
        # The one who shoots walks up to him.
        heading = math.degrees(math.atan2(oy - py, ox - px))
        camera = float(me["camera"])
        if self.side_step > 0:
            self.side_step -= 1
        elif d > (NEAR if shooting else MEET):
            moved = self.last is None or math.hypot(px - self.last[0], py - self.last[1]) > 5.0
            self.still = 0 if moved else self.still + 1
            if self.still >= 3:
                self.still = 0
                self.side_step = 5
                # Round the obstacle: a quarter turn off the way to him.
                self.keys.hold(keys_toward(camera, heading + 90.0))
            else:
                self.keys.hold(keys_toward(camera, heading))
        else:
            self.keys.release()
        self.last = (px, py)
        if not shooting:
            return False
        # Firing while the crosshair is locked or on him, else aiming. Unlocked, the shots fly
        # parallel to the view, `offset` units to its side: the crosshair is put that far
        # beside him. The auto-aim looks for targets ahead of his body, and standing, the body
        # keeps its way while the view turns: a short step squares it up.
        aim_x = None
        if screen is not None:
            off = -PIXELS_PER_DEGREE * math.degrees(math.asin(max(-0.9, min(0.9, self.offset / max(d, 1.0)))))
            aim_x = screen[0] - off
        on_him = aim_x is not None and abs(aim_x - CROSS[0]) <= 6 and abs(screen[1] - CROSS[1]) <= 30
        if on_him and abs(angle_diff(float(me["yaw"]), camera)) >= 5.0:
            p.key("w", 0.15)
            return False
        if me.int("lock") == LOCKED or on_him:
            mark = p.mark()
            p.down(*FIRE)
            p.sleep(0.6)
            p.up()
            if me.int("lock") != LOCKED:
                self.learn(p.events()[mark:], me.get("entity"), ox, oy)
            return True
        if aim_x is not None:
            screen = (aim_x, screen[1])
        if screen is None:
            p.drag(LOOK[0] - TURN // 2, LOOK[1], LOOK[0] + TURN // 2, LOOK[1], duration=0.3, steps=6)
            self.aim.forget()
        else:
            self.aim.towards(screen)
        return False

    def learn(self, events, me, ox, oy):
        """Moves the aim offset by how far beside him the shots of the burst flew."""
        misses = []
        for e in events:
            if e.kind != "shot" or e.get("owner") != me:
                continue
            fx, fy, _ = e.floats("from")
            tx, ty, _ = e.floats("to")
            length = math.hypot(tx - fx, ty - fy)
            if length < 1.0:
                continue
            ux, uy = (tx - fx) / length, (ty - fy) / length
            misses.append((ox - fx) * uy - (oy - fy) * ux)
        if misses:
            misses.sort()
            self.offset += misses[len(misses) // 2]


def duel(fighters, shooter, done, what, timeout):
    """Both play until done() holds; only fighters[shooter] fires. Fails after timeout seconds."""
    end = time.monotonic() + timeout
    fired = 0
    try:
        while not done():
            if time.monotonic() > end:
                raise CaseFailed("%s: not done in %.0f s (%d bursts fired)" % (what, timeout, fired))
            for k, f in enumerate(fighters):
                if f.step(k == shooter):
                    fired += 1
            fighters[0].p.sleep(0.12)
    finally:
        for f in fighters:
            f.stop()
            if 1 in f.p.buttons_down:
                f.p.up()
    return fired
