#!/usr/bin/env bash
exec python3 "$(dirname "$0")/finish_level1.py" "$@"
