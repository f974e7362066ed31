#!/usr/bin/env bash
# A rifleman of level 1 killed with the mouse and the held fire button (tests/e2e/rifleman_kill.py).
exec python3 "$(dirname "$0")/rifleman_kill.py" "$@"
