"""The autoplayer against the optimised program under Xvfb: it reads what the player sees from
the game's "view" lines (CORVANE_TRACE=view, one a frame) and answers with X events only
(XTEST pointer and keys). The same rules as the in-process player (tests/autoplay): skip a
cut-scene with a tap, take the last checkpoint when killed, board with the use button, turn
to an enemy drawn on the screen and fire when he is on the crosshair, else turn toward the
objective arrow and walk (W) or drive (W with A/D). With one X pointer the look drag and the
fire button take turns.

usage: autoplay.py [corvane]   (the level: AUTOPLAY_LEVEL, 1 by default)
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from player import (GS_PLAY, GS_PLAYER_DEAD, GS_STATISTICS, CaseFailed, Player,  # noqa: E402
                    main_program)
from route import Keys  # noqa: E402

# The HUD's touch areas (layout 16 of the sample data): bit number and centre.
USE, FIRE, DEATH_CONTINUE, SKIP = 23, 8, 14, 22
CENTRE = {USE: (342, 172), FIRE: (425, 265), DEATH_CONTINUE: (240, 129), SKIP: (240, 300)}
LOOK_FROM = (280, 95)


class View:
    def __init__(self, e):
        self.e = e
        self.state = e.int("state", -1)
        self.play = e.get("play") == "1"
        self.scene = e.get("scene") == "1"
        self.foot = e.get("foot") == "1"
        self.drive = e.get("drive") == "1"
        self.moved = float(e.get("moved", "0"))
        life, _, full = e.get("life", "0/0").partition("/")
        self.life, self.full = int(life), int(full or 0)
        self.hud = int(e.get("hud", "0"), 16)
        shown, _, turn = e.get("arrow", "0,0").partition(",")
        self.arrow, self.turn = shown == "1", float(turn or 0)
        cx, cy, locked = e.get("cross", "240,160,0").split(",")
        self.cross = (float(cx), float(cy))
        self.locked = locked == "1"
        self.enemies = []
        for seen in e.get("seen", "-").split(";"):
            if seen in ("-", "") or seen.endswith("a"):
                continue
            x, y, h = (int(v) for v in seen.split(","))
            self.enemies.append((x, y, h))

    def shown(self, area):
        return (self.hud >> area) & 1 == 1


class XAutoPlayer:
    def __init__(self, p):
        self.p = p
        self.held_keys = Keys(p)
        self.deaths = 0
        self.stuck = 0
        self.side = "a"

    def keys(self, want):
        self.held_keys.hold(tuple(want))

    def look(self, dx, dy):
        dx = max(-60, min(60, dx))
        dy = max(-25, min(25, dy))
        if abs(dx) < 2 and abs(dy) < 2:
            return
        self.p.drag(LOOK_FROM[0], LOOK_FROM[1], LOOK_FROM[0] + dx, LOOK_FROM[1] + dy, duration=0.12, steps=4)

    def view(self):
        lines = self.p.events("view")
        return View(lines[-1]) if lines else None

    def step(self, v):
        if v.state == GS_PLAYER_DEAD or (v.play and v.life <= 0):
            self.keys(())
            if v.shown(DEATH_CONTINUE):
                self.deaths += 1
                self.p.tap(*CENTRE[DEATH_CONTINUE])
                self.p.sleep(1.0)
            return
        if v.state != GS_PLAY:
            self.keys(())
            self.p.tap(240, 160)
            self.p.sleep(0.5)
            return
        if v.scene:
            self.keys(())
            self.p.tap(*CENTRE[SKIP])
            self.p.sleep(0.4)
            return
        if v.foot and v.shown(USE):
            self.keys(())
            self.p.tap(*CENTRE[USE])
            self.p.sleep(0.8)
            return
        if v.enemies and not v.drive:
            x, y, h = v.enemies[0]
            dx, dy = x - v.cross[0], (y - h * 0.1) - v.cross[1]
            if v.locked or (abs(dx) < 14 + h * 0.15 and abs(dy) < 30 + h * 0.3):
                self.keys(())
                self.p.down(*CENTRE[FIRE])
                self.p.sleep(0.4)
                self.p.up()
            else:
                self.keys(("w",) if h < 45 else ())
                self.look(dx * 0.5, dy * 0.3)
            return
        turn = v.turn if v.arrow else 25.0
        self.stuck = self.stuck + 1 if self.held_keys.held and v.moved < 0.5 else 0
        if v.drive:
            self.keys(("w", "a") if turn > 12 else ("w", "d") if turn < -12 else ("w",))
            return
        if self.stuck > 6:
            self.side = "d" if self.side == "a" else "a"
            self.keys(("w", self.side))
            self.p.sleep(0.8)
            self.stuck = 0
            return
        if abs(turn) > 6:
            self.look(-turn * 0.6, 0)
        self.keys(("w",) if abs(turn) < 60 else ())

    def play_until_won(self, budget):
        end = time.monotonic() + budget
        while time.monotonic() < end:
            if self.p.state() == GS_STATISTICS:
                self.keys(())
                return
            v = self.view()
            if v is not None:
                self.step(v)
            self.p.sleep(0.1)
        raise CaseFailed("the autoplayer did not win within %d s (deaths %d)" % (budget, self.deaths))


def main():
    name = "autoplay_level1"
    try:
        with Player(main_program(), name=name, budget=290, env={"CORVANE_TRACE": "view"}) as p:
            p.new_game(difficulty_y=155)  # Soldier
            a = XAutoPlayer(p)
            a.play_until_won(230)
            kills = [e for e in p.events("kill")]
            p.shot("statistics")
            print("%s: won, deaths %d, kills seen %d" % (name, a.deaths, len(kills)))
    except CaseFailed as e:
        print("%s: FAILED:" % name, e)
        return 1
    print("%s: passed" % name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
