#!/usr/bin/env bash
# The autoplayer wins level 3 on Soldier against the optimised program under Xvfb, by X events
# alone (one pointer): the level opened from its campaign page with the hidden sequence,
# enemies killed by its fire, hits taken, the checkpoints he crosses in order, the statistics page and
# the next mission.
AUTOPLAY_LEVEL=3 exec python3 "$(dirname "$0")/autoplay.py" "$@"
