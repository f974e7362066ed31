#!/usr/bin/env bash
exec python3 "$(dirname "$0")/overlay_evening.py" "$@"
