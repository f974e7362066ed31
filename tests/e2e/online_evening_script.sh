#!/usr/bin/env bash
exec python3 "$(dirname "$0")/online_evening_script.py" "$@"
