#!/usr/bin/env bash
# The autoplayer plays the whole campaign against the optimised program under Xvfb, by X
# events alone (one pointer): from the title through New game on Soldier, every mission in the
# order the game brings them, each won with enemies killed by its fire, hits taken and the
# checkpoints he crosses in order, to the campaign's end page. Hours of real time: behind its own option.
AUTOPLAY_CAMPAIGN=1 exec python3 "$(dirname "$0")/autoplay.py" "$@"
