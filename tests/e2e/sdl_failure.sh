#!/usr/bin/env bash
# With SDL unable to start its video, the program says why and ends with exit code 1.
set -uo pipefail
program=$1
err=$(SDL_VIDEODRIVER=no-such-driver SDL_AUDIODRIVER=dummy "$program" 2>&1 >/dev/null)
rc=$?
echo "exit code $rc, stderr: $err"
[ $rc -eq 1 ] || exit 1
grep -q "^SDL error: " <<<"$err"
