#!/usr/bin/env bash
# The autoplayer wins level 2 on Soldier against the optimised program under Xvfb, by X events
# alone (one pointer): enemies killed by its fire and theirs aimed at him, the checkpoints he
# crosses in order, the statistics page and the next mission.
AUTOPLAY_LEVEL=2 exec python3 "$(dirname "$0")/autoplay.py" "$@"
