#!/usr/bin/env bash
exec python3 "$(dirname "$0")/walk_to_road.py" "$@"
