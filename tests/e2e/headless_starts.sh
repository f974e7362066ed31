#!/usr/bin/env bash
# Twenty headless starts in a row under xvfb-run, as scripts/play makes them (of the optimised
# program, which ctest names in CORVANE_OPTIMISED): each one opens its window. (A server that
# resets when its first client closes can lose the program's own connection to that reset;
# -noreset keeps it up.)
set -uo pipefail
program=${CORVANE_OPTIMISED:-$1}
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
log="${TMPDIR:-/tmp}/corvane-starts.$$.log"
for start in $(seq 1 20); do
  xvfb-run -a -s "-screen 0 480x320x24 -noreset" bash -c '
    "$0" >"$1" 2>&1 &
    pid=$!
    for i in $(seq 1 300); do
      xdotool search --name "^Corvane\$" >/dev/null 2>&1 && { kill -TERM $pid; wait $pid; exit $?; }
      kill -0 $pid 2>/dev/null || break
      sleep 0.1
    done
    kill -9 $pid 2>/dev/null
    exit 1
  ' "$program" "$log"
  rc=$?
  if [ $rc -ne 0 ]; then
    echo "start $start: no window (exit code $rc)"
    cat "$log"
    rm -f "$log"
    exit 1
  fi
done
rm -f "$log"
echo "20 starts, 20 windows"
