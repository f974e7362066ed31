#!/usr/bin/env bash
# Runs a fuzz target once over its seeds and kept inputs and checks that its coverage
# reaches each function named: check_fuzz_coverage.sh TARGET SEEDS_TOOL NAME DIR KEPT FUNCTION...
# (a function is a qualified name, e.g. MC::LoadFromEntity).
set -euo pipefail
target=$1 seeds_tool=$2 name=$3 dir=$4 kept=$5
shift 5
rm -rf "$dir"
mkdir -p "$dir"
"$seeds_tool" "$name" "$dir"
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
