"""The autoplayer against the optimised program under Xvfb, by X events only. The program
writes what the player sees to its trace (CORVANE_TRACE=view, one line a frame); the
autoplayer's hands (the program CORVANE_AUTOPLAY_HANDS names: the same player the in-process
level runs use) read each line and answer with touches and keys, which this case sends
through XTEST. One X pointer serves every finger: a finger landing lifts the one down before
it, and a finger still held lands again once the pointer is free.

The case: the level chosen from its campaigns page on Soldier (levels past the first opened
with the hidden sequence), won with enemies killed by the player's fire and hits taken from
theirs, the statistics page, the next mission loaded.

usage: CORVANE_AUTOPLAY_HANDS=build-release/tests/autoplay_hands autoplay.py [corvane]
       (AUTOPLAY_LEVEL: 3 by default; about 18 minutes at the most)
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from player import GS_PLAY, GS_STATISTICS, CaseFailed, Player, main_program  # noqa: E402

# The level's row, its campaign page's row, the difficulty row (Soldier), whether to open
# every level first.
GOALS = {1: (44, -1, 237, 0), 2: (34, 46, 237, 1), 3: (35, 46, 237, 1)}
KEY_NAMES = {ord(" "): "space"}


class XHands:
    """Touches and keys of the autoplayer as X events on one pointer. A lift and a landing of
    the pointer within one frame reach the game as one lost touch: a landing after a lift waits
    for the next frame."""

    def __init__(self, p):
        self.p = p
        self.owner = None   # the finger the pointer's button is down for
        self.held = {}      # finger -> where it is, for every finger the player holds down
        self.lifted = False  # the pointer's button went up this frame
        self.waiting = None  # a finger to land on the next frame

    def next_frame(self):
        self.lifted = False
        finger, self.waiting = self.waiting, None
        if finger is not None and finger in self.held and self.owner is None:
            self.land(finger)

    def land(self, finger):
        if self.lifted:
            self.waiting = finger
            return
        self.owner = finger
        self.p.down(*self.held[finger])

    def lift(self):
        self.p.up()
        self.owner = None
        self.lifted = True

    def apply(self, kind, finger, x, y, key):
        p = self.p
        if kind == "down":
            if self.owner is not None:
                self.lift()
            self.held[finger] = (x, y)
            self.land(finger)
        elif kind == "move":
            if finger not in self.held:
                return
            self.held[finger] = (x, y)
            if self.owner == finger:
                p.move(x, y)
            elif self.owner is None and self.waiting is None:
                self.land(finger)
        elif kind == "up":
            self.held.pop(finger, None)
            if self.waiting == finger:
                self.waiting = None
            if self.owner == finger:
                p.move(x, y)
                self.lift()
        elif kind in ("keydown", "keyup"):
            name = KEY_NAMES.get(key, chr(key))
            if kind == "keydown":
                p.key_down(name)
            else:
                p.key_up(name)

    def let_go(self):
        if self.owner is not None:
            self.lift()
        for key in list(self.p.keys_down):
            self.p.key_up(key)


def play(p, level, hands_program, budget):
    goal = GOALS[level]
    hands = subprocess.Popen([hands_program] + [str(v) for v in goal], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             text=True, bufsize=1)
    x = XHands(p)
    seen = 0
    deaths = 0
    won = False
    end = time.monotonic() + budget
    try:
        while time.monotonic() < end:
            p.mark()
            views = [e for e in p.trace[seen:] if e.kind == "view"]
            seen = len(p.trace)
            state = p.state()
            if state == GS_STATISTICS:
                won = True
            loaded = [e for e in p.events("level-loaded") if e.int("id") != level]
            if won and loaded and state == GS_PLAY:
                x.let_go()
                return deaths, loaded[-1].int("id")
            if not views:
                time.sleep(0.01)
                continue
            # The last frame drawn only: the hands answer what the screen shows now.
            x.next_frame()
            hands.stdin.write(views[-1].line + "\n")
            hands.stdin.flush()
            while True:
                answer = hands.stdout.readline()
                if not answer:
                    raise CaseFailed("the autoplayer's hands stopped")
                words = answer.split()
                if words[0] == "done":
                    deaths = int(words[2].partition("=")[2])
                    break
                if words[0] == "hand":
                    x.apply(words[1], int(words[2]), int(words[3]), int(words[4]), int(words[5]))
                elif answer.startswith("TRACE autoplay"):
                    print(answer.rstrip())
    finally:
        hands.stdin.close()
        hands.wait(timeout=10)
    x.let_go()
    raise CaseFailed("level %d not won within %d s (deaths %d)" % (level, budget, deaths))


def main():
    level = int(os.environ.get("AUTOPLAY_LEVEL", "3"))
    hands_program = os.environ.get("CORVANE_AUTOPLAY_HANDS")
    if not hands_program or not os.path.exists(hands_program):
        print("autoplay: no autoplay_hands program named in CORVANE_AUTOPLAY_HANDS (a build of the tests makes it)")
        return 1
    name = "autoplay_level%d" % level
    try:
        with Player(main_program(), name=name, budget=1140, env={"CORVANE_TRACE": "1,view"}) as p:
            start = time.monotonic()
            deaths, next_level = play(p, level, hands_program, 1080)
            wall = time.monotonic() - start
            mine = {e.int("entity") for e in p.events("control")}
            kills = [e for e in p.events("kill") if e.int("by") in mine]
            hurts = [e for e in p.events("player-damage")
                     if e.int("change", 0) < 0 and e.int("by", -1) >= 0 and e.int("by") not in mine]
            checkpoints = [e.int("entity") for e in p.events("checkpoint")]
            print("%s: won, next mission %d, deaths %d, kills %d, hits taken %d, checkpoints %s, %.0f s wall"
                  % (name, next_level, deaths, len(kills), len(hurts), checkpoints, wall))
            if len(kills) < 5:
                p.fail("%d enemies killed by the player's fire, 5 wanted" % len(kills))
            if not hurts:
                p.fail("no hit from an enemy")
            if not checkpoints or checkpoints != sorted(checkpoints):
                p.fail("checkpoints crossed out of order or none: %s" % checkpoints)
    except CaseFailed as e:
        print("%s: FAILED:" % name, e)
        return 1
    print("%s: passed" % name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
