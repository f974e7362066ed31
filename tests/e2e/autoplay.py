"""The autoplayer against the optimised program under Xvfb, by X events only. The program
writes what the player sees to its trace (CORVANE_TRACE=view, one line a frame); the
autoplayer's hands (the program CORVANE_AUTOPLAY_HANDS names: the same player the in-process
level runs use) read each line and answer with touches and keys, which this case sends
through XTEST. One X pointer serves every finger: a finger landing lifts the one down before
it, and a finger still held lands again once the pointer is free.

A level (AUTOPLAY_LEVEL=N): the level chosen from its campaign page on Soldier (levels past
the first opened with the hidden sequence), won with enemies killed by the player's fire and
theirs aimed at him, the statistics page, the next mission loaded (after level 13, the
campaign's last, its end page).

The campaign (AUTOPLAY_CAMPAIGN=1): from the title through New game on Soldier, every mission
in the order the game brings them, each judged as a level is, to the campaign's end page.
Each level's figures are printed as it ends; a run that does not finish says where it stopped.

usage: CORVANE_AUTOPLAY_HANDS=build-asan/tests/autoplay_hands autoplay.py [corvane]
       (AUTOPLAY_LEVEL: 3 by default, up to 24 minutes; AUTOPLAY_CAMPAIGN=1: hours;
       CORVANE_AUTOPLAY_VERBOSE=1 prints the autoplayer's notes as they come)
"""
import collections
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from player import (GS_END_SCREEN, GS_PLAY, GS_STATISTICS, CaseFailed, Player,  # noqa: E402
                    main_program)

SOLDIER = 237
# The hands' goal for each level: its row on the campaign pages, the campaign page's row (-1:
# the campaigns page itself), the difficulty row, whether to open every level first.
GOALS = {1: (44, -1, SOLDIER, 0), 2: (34, 46, SOLDIER, 1), 3: (35, 46, SOLDIER, 1), 4: (36, 46, SOLDIER, 1),
         5: (37, 47, SOLDIER, 1), 6: (38, 47, SOLDIER, 1), 7: (39, 47, SOLDIER, 1), 8: (32, 45, SOLDIER, 1),
         9: (33, 45, SOLDIER, 1), 10: (42, 48, SOLDIER, 1), 11: (40, 47, SOLDIER, 1), 12: (41, 47, SOLDIER, 1),
         13: (43, 48, SOLDIER, 1)}
# A new game: the main menu's New game (text 2), then the difficulty.
NEW_GAME = (2, -1, SOLDIER, 0)
# The missions in the order the campaign brings them.
CAMPAIGN = (1, 8, 9, 2, 3, 4, 5, 6, 7, 11, 12, 10, 13)
# A level's time at the game's pace (Player.clock), from its loading to the next one's: 15
# minutes of play and the pages round it, the in-process level cases' cap of frames.
LEVEL_CAP = (15 * 60 * 25 + 6000) / 25.0
# In the campaign run, a level's bound at the game's pace: 25 minutes. With one pointer for
# every finger the fights take longer than with two (a level of 130 kills, 5 or 13, runs 16 to 18
# minutes of play); the bound is there to stop a run that no longer gets anywhere, and the whole
# campaign in one go is not to end on a level he was still winning.
CAMPAIGN_LEVEL_CAP = 25 * 60.0
# The case's watchdog in wall seconds for each level it plays: a busy machine draws fewer frames.
WALL_PER_GAME_SECOND = 1.25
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


class Level:
    """What one level's play showed: from its loading to the next one's."""

    def __init__(self, level_id, wall):
        self.id = level_id
        self.wall = wall            # when it began loading (monotonic seconds)
        self.won_wall = None
        self.play_ms = None         # the game's clock as play first began, and at its end page
        self.won_ms = None
        self.won = False
        self.next_played = False    # the next mission came and play began on it
        self.deaths = 0
        self.kills = 0              # enemies killed by the player's fire
        self.hits = 0               # hits taken from the enemy's
        self.fired_on = 0           # the enemy's shots aimed at him or at what he drives
        self.checkpoints = []       # in the order crossed

    def in_order(self):
        return bool(self.checkpoints) and all(a < b for a, b in zip(self.checkpoints, self.checkpoints[1:]))

    def faults(self, last):
        """What keeps it from counting as won (the next mission, or the end page after the last)."""
        out = []
        if not self.won:
            out.append("not won")
        if self.kills < 5:
            out.append("%d enemies killed by the player's fire, 5 wanted" % self.kills)
        if self.fired_on < 1:
            out.append("no enemy fired at him")
        if not self.in_order():
            out.append("checkpoints crossed out of order or none: %s" % self.checkpoints)
        if not last and self.won and not self.next_played:
            out.append("the next mission did not come")
        return out

    def line(self):
        wall = (self.won_wall if self.won_wall is not None else time.monotonic()) - self.wall
        play = ("%.1f min of play" % ((self.won_ms - self.play_ms) / 60000.0)
                if self.won_ms is not None and self.play_ms is not None else "play not ended")
        return ("level %d: %s, deaths %d, kills %d, enemy shots at him %d, hits taken %d, checkpoints %s%s, "
                "%.0f s wall, %s" % (self.id, "won" if self.won else "not won", self.deaths, self.kills, self.fired_on,
                                     self.hits, self.checkpoints, " in order" if self.in_order() else "", wall, play))


class Referee:
    """Reads the game's trace as the player's suite gets it (Player's watch): the game's state,
    the levels played in turn and what each showed, the latest view line. The player's own
    actors are his soldier and what he took control of; a hit or a shot at him counts as the
    enemy's only where one of the other side fired it. A win needs the enemy's fire aimed at him,
    not its landing: the enemy's rounds miss as their aim has it, and a player who keeps moving
    and in cover may win a level untouched."""

    def __init__(self):
        self.state = None
        self.levels = []
        self.mine = set()
        self.allies = set()
        self.view = None      # the latest "view" line, and how many came
        self.views = 0
        self.end_page = False

    def __call__(self, e):
        kind = e.kind
        if kind == "view":
            self.view = e
            self.views += 1
            return
        if kind in ("player", "control"):
            self.mine.add(e.int("entity"))
        elif kind == "npc":
            if e.int("ally") == 1:
                self.allies.add(e.int("id"))
            else:
                self.allies.discard(e.int("id"))
        elif kind == "state":
            self.state = e.int("to")
        elif kind == "level-loaded" and (not self.levels or self.levels[-1].id != e.int("id")):
            self.levels.append(Level(e.int("id"), time.monotonic()))
        if not self.levels:
            return
        level = self.levels[-1]
        if kind == "state":
            if self.state == GS_PLAY:
                if level.play_ms is None:
                    level.play_ms = e.int("ms")
                if len(self.levels) > 1 and self.levels[-2].won:
                    self.levels[-2].next_played = True
            if self.state in (GS_STATISTICS, GS_END_SCREEN) and not level.won:
                level.won = True
                level.won_ms = e.int("ms")
                level.won_wall = time.monotonic()
            if self.state == GS_END_SCREEN:
                self.end_page = True
        elif kind == "kill" and e.int("by") in self.mine:
            level.kills += 1
        elif kind == "player-damage":
            by = e.int("by", -1)
            if e.int("change", 0) < 0 and by >= 0 and by not in self.mine and by not in self.allies:
                level.hits += 1
        elif kind == "shot":
            by = e.int("owner", -1)
            if e.int("target", -1) in self.mine and by >= 0 and by not in self.mine and by not in self.allies:
                level.fired_on += 1
        elif kind == "player-dead":
            level.deaths += 1
        elif kind == "checkpoint":
            level.checkpoints.append(e.int("entity"))


def play(p, referee, goal, done, on_level, notes, cap):
    """The hands with this goal play until done() holds; each level the game brings gets
    cap seconds at the game's pace. on_level(level) is called as each level gives way to the
    next one."""
    hands = subprocess.Popen([os.environ["CORVANE_AUTOPLAY_HANDS"]] + [str(v) for v in goal], stdin=subprocess.PIPE,
                             stdout=subprocess.PIPE, text=True, bufsize=1)
    verbose = os.environ.get("CORVANE_AUTOPLAY_VERBOSE") == "1"
    x = XHands(p)
    fed = 0
    levels = 0
    level_began = p.clock()
    try:
        while True:
            now = p.clock()  # reads the trace, which the referee watches
            if len(referee.levels) != levels:
                for level in referee.levels[max(levels - 1, 0):-1]:
                    on_level(level)
                levels = len(referee.levels)
                level_began = now
            if done():
                x.let_go()
                return
            if now - level_began > cap:
                where = referee.levels[-1].id if referee.levels else "before the first level"
                raise CaseFailed("level %s not done within %.0f s at the game's pace (state %s)"
                                 % (where, cap, referee.state))
            if referee.views == fed:
                p.sleep(0.01)  # and a game that ended or a hang past the watchdog ends the case
                continue
            # The last frame drawn only: the hands answer what the screen shows now.
            fed = referee.views
            x.next_frame()
            hands.stdin.write(referee.view.line + "\n")
            hands.stdin.flush()
            while True:
                answer = hands.stdout.readline()
                if not answer:
                    raise CaseFailed("the autoplayer's hands stopped")
                words = answer.split()
                if words[0] == "done":
                    break
                if words[0] == "hand":
                    x.apply(words[1], int(words[2]), int(words[3]), int(words[4]), int(words[5]))
                elif answer.startswith("TRACE autoplay"):
                    notes.write(answer)
                    if verbose:
                        print(answer.rstrip(), flush=True)
    except BaseException:
        x.let_go()
        raise
    finally:
        hands.stdin.close()
        hands.wait(timeout=10)


class Notes:
    """The autoplayer's notes: all of them in the case's folder, the last ones for a failure."""

    def __init__(self, path):
        self.file = open(path, "w")
        self.last = collections.deque(maxlen=40)

    def write(self, line):
        self.file.write(line)
        self.last.append(line.rstrip())

    def close(self):
        self.file.close()


def run(name, levels, goal, campaign):
    print("%s: %s" % (name, "the campaign from a new game" if campaign else "level %d" % levels[0]), flush=True)
    referee = Referee()
    start = time.monotonic()
    reported = []

    def report(level):
        if level in reported:
            return
        reported.append(level)
        faults = level.faults(True)  # (the next mission is judged once its play begins)
        print("%s: %s (%d of %d)%s" % (name, level.line(), len(reported), len(levels),
                                       "; short of a win: " + "; ".join(faults) if faults else ""), flush=True)

    # The campaign's last mission, played alone, ends on the campaign's end page too.
    ends_campaign = campaign or levels[0] == CAMPAIGN[-1]
    if ends_campaign:
        def done():
            return referee.end_page
    else:
        def done():
            return len(referee.levels) > 1 and referee.levels[0].next_played

    notes = None
    try:
        cap = CAMPAIGN_LEVEL_CAP if campaign else LEVEL_CAP
        with Player(main_program(), name=name, budget=cap * WALL_PER_GAME_SECOND * len(levels),
                    env={"CORVANE_TRACE": "1,view"}, watch=referee, unkept=("view", "npc")) as p:
            notes = Notes(os.path.join(p.work, "autoplay-notes.txt"))
            try:
                play(p, referee, goal, done, report, notes, cap)
            finally:
                # Every level that gave way to another, and the last one where the end page came.
                ended = referee.levels if referee.end_page else referee.levels[:-1]
                for level in ended[:len(levels)]:
                    report(level)
            played = [lv.id for lv in referee.levels]
            wanted = list(levels[:len(played)])
            if not campaign:
                played, wanted = played[:1], wanted[:1]
            if played != wanted:
                p.fail("the missions came in the order %s, %s wanted" % (played, wanted))
            for i, level in enumerate(referee.levels[:len(wanted)]):
                faults = level.faults(ends_campaign and i == len(levels) - 1)
                if faults:
                    p.fail("level %d: %s" % (level.id, "; ".join(faults)))
            if campaign and len(played) != len(levels):
                p.fail("the end page came after %d of %d levels" % (len(played), len(levels)))
            ended = ("the campaign's end page came after %d levels" % len(played) if campaign
                     else "the campaign's end page" if ends_campaign else "next mission %d" % referee.levels[1].id)
            print("%s: %s, %.0f s wall" % (name, ended, time.monotonic() - start))
    except CaseFailed as e:
        if referee.levels and not done():
            level = referee.levels[-1]
            print("%s: stopped in level %d (%d of %d) after %.0f s wall: %s"
                  % (name, level.id, len(referee.levels), len(levels), time.monotonic() - start, level.line()))
        if notes is not None and notes.last:
            print("%s: the autoplayer's last notes:\n  %s" % (name, "\n  ".join(notes.last)))
        print("%s: FAILED:" % name, e)
        return 1
    finally:
        if notes is not None:
            notes.close()
    print("%s: passed" % name)
    return 0


def main():
    hands_program = os.environ.get("CORVANE_AUTOPLAY_HANDS")
    if not hands_program or not os.path.exists(hands_program):
        print("autoplay: no autoplay_hands program named in CORVANE_AUTOPLAY_HANDS (a build of the tests makes it)")
        return 1
    if os.environ.get("AUTOPLAY_CAMPAIGN") == "1":
        return run("autoplay_campaign", CAMPAIGN, NEW_GAME, True)
    level = int(os.environ.get("AUTOPLAY_LEVEL", "3"))
    if level not in GOALS:
        print("autoplay: no level %d (levels 1 to 13)" % level)
        return 1
    return run("autoplay_level%d" % level, (level,), GOALS[level], False)


if __name__ == "__main__":
    sys.exit(main())
