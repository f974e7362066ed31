#!/usr/bin/env bash
# The program under a virtual X server: its window is captioned "Corvane", the loop runs,
# and a quit (SDL turns SIGTERM into its quit event) ends it with exit code 0.
set -uo pipefail
program=$1
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
# The X11 and GL drivers keep blocks to process exit, some in modules unloaded by then
# whose stacks cannot be matched to a suppression; the program's own leaks are checked
# by the unit and scenario tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
attempt() {
xvfb-run -n "$((100 + RANDOM % 800))" -s "-screen 0 640x480x24 -noreset" bash -c '
  "$0" >"${TMPDIR:-/tmp}/corvane-e2e.$$.log" 2>&1 &
  pid=$!
  window=""
  for i in $(seq 1 300); do
    window=$(xdotool search --name "^Corvane\$" 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  if [ -z "$window" ]; then echo "no window captioned Corvane"; kill -9 $pid; cat "${TMPDIR:-/tmp}/corvane-e2e.$$.log"; exit 1; fi
  geometry=$(xdotool getwindowgeometry "$window" | grep Geometry)
  echo "window $window $geometry"
  case "$geometry" in *480x320*) ;; *) echo "window is not 480x320"; kill -9 $pid; exit 1;; esac
  sleep 1
  kill -0 $pid || { echo "program ended early"; cat "${TMPDIR:-/tmp}/corvane-e2e.$$.log"; exit 1; }
  kill -TERM $pid
  for i in $(seq 1 200); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  if kill -0 $pid 2>/dev/null; then echo "program did not end within 20 s of its quit event"; kill -9 $pid; fi
  wait $pid
  rc=$?
  echo "exit code $rc"
  [ $rc -eq 0 ] || cat "${TMPDIR:-/tmp}/corvane-e2e.$$.log"
  rm -f "${TMPDIR:-/tmp}/corvane-e2e.$$.log"
  [ $rc -eq 0 ]
' "$program"
}

# A virtual X server started at the same moment as another one can lose the race for its
# display number (a random one is taken); only that case is tried again.
for try in 1 2 3; do
  output=$(attempt 2>&1)
  rc=$?
  echo "$output"
  [ $rc -eq 0 ] && exit 0
  grep -qE "Xvfb failed to start" <<<"$output" || exit $rc
  echo "the X server did not come up; trying again"
done
exit 1
