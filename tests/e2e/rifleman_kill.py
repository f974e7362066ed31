"""A new player kills a rifleman of level 1 with the mouse: from the start he walks up the clear
way north and east along the sandbags' open end, where the soldier who holds them shows his side;
he turns the view by dragging across the screen toward the nearest enemy soldier, and once the
crosshair has locked on him holds the fire button until the trace reports the kill; the screen
then shows the play going on. Shot down in the fight, he goes on from the last checkpoint as a
player does, by the death screen's continue, and walks to the flank again."""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from player import CaseFailed, Player, main_program  # noqa: E402
from route import walk_to  # noqa: E402

RIFLEMAN = 3          # the actor definition of the level's enemy soldiers
FIRE = (445, 265)     # the fire button
LOOK = (300, 150)     # where a drag turns the view (right of the move stick, clear of buttons)
LOCKED = 5            # the crosshair state of a locked enemy
CROSS = (240, 160)    # the crosshair at rest
# From the start up the way north, then east to within a rifle's reach of the low cover's
# holder (at its north side, -200, -300), off the end of the sandbags that shield him from the
# start.
FLANK = [(-760.0, -300.0), (-600.0, -300.0)]


def riflemen(p, player):
    """The living enemy soldiers of the last trace lines: (distance, id, screen point or None),
    nearest first."""
    px, py, _ = player.floats("pos")
    found = {}
    for e in p.events()[-60:]:
        if e.kind != "npc" or e.int("definition") != RIFLEMAN or e.int("ally") != 0:
            continue
        x, y, _ = e.floats("pos")
        screen = None if e.get("screen", "-") == "-" else e.floats("screen")
        found[e.int("id")] = (math.hypot(x - px, y - py), e.int("id"), screen)
    return sorted(found.values(), key=lambda r: r[0])


class Aim:
    """Drags across the look area to bring a screen point under the crosshair, as a player does
    looking at the screen. Which way a drag turns the view is learnt from the first drags."""

    def __init__(self, p):
        self.p = p
        self.sign = [-1.0, -1.0]
        self.last = None

    def towards(self, screen):
        """One drag; false when the point is already close to the crosshair."""
        ex, ey = screen[0] - CROSS[0], screen[1] - CROSS[1]
        if self.last is not None:
            for axis, (before, now) in enumerate(zip(self.last, (ex, ey))):
                if abs(before) > 12 and abs(now) > abs(before) * 1.1 and now * before > 0:
                    self.sign[axis] = -self.sign[axis]
        if abs(ex) <= 6 and abs(ey) <= 10:
            self.last = None
            return False
        dx = max(-80.0, min(80.0, self.sign[0] * ex * 0.5)) if abs(ex) > 6 else 0.0
        dy = max(-60.0, min(60.0, self.sign[1] * ey * 0.5)) if abs(ey) > 10 else 0.0
        self.last = (ex, ey)
        self.p.drag(LOOK[0], LOOK[1], LOOK[0] + dx, LOOK[1] + dy, duration=0.3, steps=6)
        return True

    def forget(self):
        self.last = None


def fight(p, start, life):
    """Walks to the flank and fights until the trace reports a kill by the player (after the
    mark start); fails once the soldier has fallen (after the mark life)."""
    for x, y in FLANK:
        walk_to(p, x, y, within=40)
    kill = None
    # The player looks at the nearest one he can see; when the view has held him under the
    # crosshair for a while without a lock (a wall between them), he looks at the next one.
    aim = Aim(p)
    passed_over = {}
    facing = 0
    current = None
    while kill is None:
        p.sleep(0.35)
        if p.fell_since(life):
            p.fail("the soldier fell in the fight")
        player = p.player()
        now = player.int("ms")
        seen = [r for r in riflemen(p, player) if now - passed_over.get(r[1], -10**9) > 6000]
        on_screen = [r for r in seen if r[2] is not None and 0 <= r[2][0] < 480 and 0 <= r[2][1] < 320]
        if not seen:
            passed_over.clear()
            continue
        target = (on_screen or seen)[0]
        if target[1] != current:
            current = target[1]
            aim.forget()
            facing = 0
        if player.int("lock") != LOCKED:
            if target[2] is None:
                # Behind him: half a turn.
                p.drag(LOOK[0] - 100, LOOK[1], LOOK[0] + 100, LOOK[1], duration=0.4, steps=8)
            elif not aim.towards(target[2]):
                facing += 1
                if facing >= 5:
                    passed_over[target[1]] = now
                    facing = 0
            continue
        # Locked: hold the fire button while the lock lasts, up to four seconds a burst.
        burst = p.mark()
        p.down(*FIRE)
        for _ in range(16):
            p.sleep(0.25)
            kill = p.wait_event("kill", 0, where=lambda e: e.int("by") == player.int("entity"), after=start)
            if kill is not None or p.player().int("lock") != LOCKED:
                break
        p.up()
        me = player.int("entity")
        if kill is None and not [e for e in p.events()[burst:] if e.kind == "shot" and e.int("owner") == me]:
            p.fail("the fire button was held on a locked enemy but no shot was fired")
    return kill


def main():
    with Player(main_program(), name="rifleman_kill", budget=110) as p:
        p.new_game()
        start = p.mark()
        kill = p.survive(lambda retry: fight(p, start, p.mark()), "to the flank and the fight there")
        victim = kill.int("npc")
        hits = [e for e in p.events("damage") if e.int("npc") == victim and e.int("by") == kill.int("by")]
        shot = p.shot("after-kill")
        print("rifleman_kill: npc %d killed in %d hits; %s" % (victim, len(hits), kill))
        # The player still sees play: the fire button (red, orange while it fires) is on the screen
        # (a point of its disc clear of its cross).
        r, g, b = shot.pixel(445, 250)
        if not (r > 150 and b < 60):
            p.fail("after the kill the fire button is not on the screen (pixel %s)" % ((r, g, b),))


if __name__ == "__main__":
    try:
        main()
    except CaseFailed as error:
        print("rifleman_kill: FAILED: %s" % error)
        sys.exit(1)
    print("rifleman_kill: passed")
