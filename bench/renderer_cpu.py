#!/usr/bin/env python3
"""The real program's CPU under the software GL: each program given plays the same 60 s of
the first level (the e2e player's harness: a private Xvfb, X pointer and key events only;
the soldier walks ahead and back and fires), one after the other, while perf stat counts the
process's task clock. Prints per program the CPU seconds, the play turns the game's trace
counted in that time and the CPU milliseconds a turn.

    bench/renderer_cpu.py BUILD/corvane [OTHER/corvane ...] [--seconds 60]
"""
import argparse
import os
import re
import subprocess
import sys
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, "tests", "e2e"))
from leaving import start_level, to_main_menu  # noqa: E402
from player import Player  # noqa: E402

FIRE_BUTTON = (440, 250)


def turns_so_far(p):
    """The turns the game's trace has counted so far (it reports them once a second)."""
    return sum(e.int("count", 0) for e in p.events("frames"))


def measure(program, seconds):
    with Player(program, name="renderer-cpu", budget=seconds + 180.0, lang="en_US.UTF-8") as p:
        to_main_menu(p)
        start_level(p)
        pid = p.game.pid
        out = os.path.join(p.work, "perf.txt")
        perf = subprocess.Popen(["perf", "stat", "-x", ",", "-e", "task-clock", "-p", str(pid), "-o", out,
                                 "--", "sleep", str(seconds)])
        begin = time.monotonic()
        start_turns = turns_so_far(p)
        step = 0
        while perf.poll() is None:
            # Four seconds a cycle: ahead with the fire button held, then back.
            key = "w" if step % 2 == 0 else "s"
            p.key_down(key)
            p.down(*FIRE_BUTTON)
            p.sleep(1.5)
            p.up(*FIRE_BUTTON)
            p.sleep(0.5)
            p.key_up(key)
            step += 1
        elapsed = time.monotonic() - begin
        end_turns = turns_so_far(p)
        text = open(out).read()
        m = re.search(r"^([0-9.]+),msec,task-clock", text, re.M)
        cpu_ms = float(m.group(1)) if m else float("nan")
        turns = end_turns - start_turns
        return cpu_ms, elapsed, turns


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("programs", nargs="+")
    parser.add_argument("--seconds", type=float, default=60.0)
    args = parser.parse_args()
    for program in args.programs:
        cpu_ms, elapsed, turns = measure(program, args.seconds)
        line = "%s: %.1f CPU-s over %.1f s" % (program, cpu_ms / 1000.0, elapsed)
        if turns:
            line += ", %d play turns, %.2f CPU-ms a turn" % (turns, cpu_ms / turns)
        print(line, flush=True)


if __name__ == "__main__":
    main()
