#!/usr/bin/env bash
# Generates the benchmark file (once) and runs the load and tree benchmark on it.
# Usage: bench/gedcom/run.sh [build folder] [individuals]
set -euo pipefail
build="${1:-build}"
individuals="${2:-200000}"
file="${TMPDIR:-/tmp}/zelvora_bench_${individuals}.ged"
[ -f "$file" ] || "$build/bin/gedcom_gen" "$file" "$individuals"
QT_QPA_PLATFORM=offscreen "$build/bin/bench_gedcom_load" "$file"
