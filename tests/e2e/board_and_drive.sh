#!/usr/bin/env bash
exec python3 "$(dirname "$0")/board_and_drive.py" "$@"
