#!/usr/bin/env bash
# With no usable audio device, the program says why (the audio layer's own reason) and how to
# play silently, then ends with exit code 1.
set -uo pipefail
program=$1
err=$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=no-such-driver "$program" 2>&1 >/dev/null)
rc=$?
echo "exit code $rc, stderr: $err"
[ $rc -eq 1 ] || exit 1
grep -q "^Audio error: No available audio device (.*SDL_AUDIODRIVER=dummy" <<<"$err"
