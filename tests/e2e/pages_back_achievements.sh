#!/usr/bin/env bash
exec python3 "$(dirname "$0")/pages_back.py" "$@" achievements
