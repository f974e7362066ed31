#!/usr/bin/env bash
# Smoke run of one fuzz target: replay the kept regression inputs, then fuzz for a short
# time starting from the seeds the data kit wrote (SEEDS/NAME/, by the fuzz.seeds entry) and
# the kept inputs of tests/fuzz/corpus, with the target's dictionary (SEEDS/NAME.dict) when it
# has one.
set -euo pipefail
target=$1 seeds=$2 name=$3 corpus=$4 regressions=$5 seconds=$6 kept=${7:-}
mkdir -p "$corpus"
if [ -d "$seeds/$name" ] && [ -n "$(ls -A "$seeds/$name")" ]; then
  cp "$seeds/$name"/* "$corpus"/
fi
if [ -n "$kept" ] && [ -d "$kept" ] && [ -n "$(ls -A "$kept")" ]; then
  cp "$kept"/* "$corpus"/
fi
if [ -d "$regressions" ] && [ -n "$(ls -A "$regressions")" ]; then
  "$target" -runs=0 "$regressions"
fi
dict_arg=()
[ -s "$seeds/$name.dict" ] && dict_arg=(-dict="$seeds/$name.dict")
"$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -print_final_stats=0 \
  -artifact_prefix="$corpus/../$name-" ${dict_arg[@]+"${dict_arg[@]}"} "$corpus"
