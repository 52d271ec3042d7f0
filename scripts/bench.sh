#!/usr/bin/env bash
# Builds everything and runs every benchmark on one GEDCOM file: the given one, or one of
# 1,000,000 individuals generated into a fresh temporary folder and removed at the end.
# Each benchmark prints its times beside references (wc -l, cp, grep|sort) run on the same
# file in the same run, with the peak memory beside each time.
# Usage: bash scripts/bench.sh [file.ged]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
build="${ZELVORA_BUILD_DIR:-build}"
export QT_QPA_PLATFORM=offscreen
file="${1:-}"
if [ -z "$file" ]; then
  work="$(mktemp -d "${TMPDIR:-/tmp}/zelvora_bench_XXXXXX")"
  trap 'rm -rf "$work"' EXIT
  file="$work/generated_1000000.ged"
  "$build/bin/gedcom_gen" "$file" 1000000
fi
echo "== what the window does: conversions with the status log, place load, place trees"
"$build/bin/window_bench" "$file"
echo "== place table save and load";  "$build/bin/bench_tables"
echo "== GEDCOM load and place trees"; "$build/bin/bench_gedcom_load" "$file"
echo "== GEDCOM conversion";           "$build/bin/conversion_bench" "$file"
echo "== map-sheet lookup";            "$build/bin/bench_maparchive"
