#!/usr/bin/env bash
# Builds everything and runs every benchmark; each prints its times beside `wc -l` (and `cp`)
# on the same input, measured in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
build="${ZELVORA_BUILD_DIR:-build}"
export QT_QPA_PLATFORM=offscreen
echo "== place table save and load";  "$build/bin/bench_tables"
echo "== GEDCOM load and place trees"; bash bench/gedcom/run.sh "$build"
file="${TMPDIR:-/tmp}/zelvora_bench_200000.ged"
echo "== GEDCOM conversion";           "$build/bin/conversion_bench" "$file"
echo "== map-sheet lookup";            "$build/bin/bench_maparchive"
