#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a while, a few at a time.
# Usage: fuzz/run.sh [build folder (build-fuzz)] [seconds per target (20)]
# Each target starts from its corpus folder (seeded from the tests' fixtures) and adds the
# inputs it finds there. A crash, a failed check, a leak or undefined behaviour ends the
# target with an error; the input is kept in <build>/fuzz/artifacts/ and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=$(realpath "${1:-build-fuzz}")
SECONDS_PER_TARGET=${2:-20}
JOBS=${FUZZ_JOBS:-$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))}
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
mkdir -p "$BUILD_DIR/fuzz/artifacts" "$BUILD_DIR/fuzz/logs"
targets=()
for t in "$BUILD_DIR"/bin/*_fuzz; do [ -x "$t" ] && targets+=("$(basename "$t")"); done
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $BUILD_DIR/bin" >&2; exit 1; }

run_one() {
  local t=$1
  if "$BUILD_DIR/bin/$t" "$BUILD_DIR/fuzz/corpus/$t" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 \
      -artifact_prefix="$BUILD_DIR/fuzz/artifacts/$t-" -print_final_stats=1 \
      >"$BUILD_DIR/fuzz/logs/$t.log" 2>&1; then
    echo "ok      $t ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$BUILD_DIR/fuzz/logs/$t.log" | grep -o '[0-9]*$') runs)"
  else
    echo "FAILED  $t (log: $BUILD_DIR/fuzz/logs/$t.log)"
    tail -n 60 "$BUILD_DIR/fuzz/logs/$t.log"
    return 1
  fi
}
export -f run_one
export BUILD_DIR SECONDS_PER_TARGET
printf '%s\n' "${targets[@]}" | xargs -P "$JOBS" -I{} bash -c 'run_one {}'
