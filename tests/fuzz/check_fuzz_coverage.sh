#!/usr/bin/env bash
# Runs a fuzz target once over its seeds (SEEDS/NAME/, written by the fuzz.seeds entry) and
# kept inputs and checks that its coverage reaches each function named:
# check_fuzz_coverage.sh TARGET SEEDS NAME DIR KEPT FUNCTION...
# (a function is a qualified name, e.g. MC::LoadFromEntity).
set -euo pipefail
target=$1 seeds=$2 name=$3 dir=$4 kept=$5
shift 5
rm -rf "$dir"
mkdir -p "$dir"
if [ -d "$seeds/$name" ] && [ -n "$(ls -A "$seeds/$name")" ]; then cp "$seeds/$name"/* "$dir"/; fi
if [ -d "$kept" ] && [ -n "$(ls -A "$kept")" ]; then cp "$kept"/* "$dir"/; fi
report="$dir.coverage"
"$target" -runs=0 -print_coverage=1 "$dir" >"$report" 2>&1
missing=0
for function in "$@"; do
  if ! grep -E "^COVERED_FUNC: .* $function\(" "$report" >/dev/null; then
    echo "$name does not reach $function"
    missing=1
  fi
done
[ "$missing" -eq 0 ] && echo "$name reaches all of $#: $*"
exit $missing
