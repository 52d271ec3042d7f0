#!/usr/bin/env bash
# Generates a benchmark file into a fresh temporary folder, runs the load and tree benchmark
# on it and removes it again.
# Usage: bench/gedcom/run.sh [build folder] [individuals]
set -euo pipefail
build="${1:-build}"
individuals="${2:-200000}"
work="$(mktemp -d "${TMPDIR:-/tmp}/zelvora_bench_XXXXXX")"
trap 'rm -rf "$work"' EXIT
file="$work/generated_${individuals}.ged"
"$build/bin/gedcom_gen" "$file" "$individuals"
QT_QPA_PLATFORM=offscreen "$build/bin/bench_gedcom_load" "$file"
