#!/usr/bin/env bash
# The GEDCOM load on files in which one line needs what follows far below it, beside an
# ordinary file of the same program: a place line followed by N MiB of deeper lines before its
# coordinates, and an individual's line followed by N MiB of blank lines before its NAME line,
# at 64 and 256 MiB, and a generated file of 200,000 individuals. Each file is loaded by this
# build's bench_gedcom_load and, when given, by that of a reference build (made from an earlier
# version of the code), in turns in fresh processes on the same file (RUNS times each, 3 by
# default): the best load time of each, its peak memory above the program's start, and both
# times against the best time of `wc -l` on the same file in the same run.
#
# Usage: [RUNS=3] [SIZES="64 256"] bench/gedcom/shapes.sh [build folder] [reference build folder] [individuals]
#   A reference build of the commit before: git worktree add /tmp/zelvora-ref HEAD~1 &&
#   cmake -S /tmp/zelvora-ref -B /tmp/zelvora-ref/build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
#   cmake --build /tmp/zelvora-ref/build --target bench_gedcom_load
set -euo pipefail
build="${1:-build}"
reference="${2:-}"
individuals="${3:-200000}"
work="$(mktemp -d "${TMPDIR:-/tmp}/zelvora_shapes_XXXXXX")"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

# One load: "<seconds> <peak MiB above start> <wc -l seconds>".
measure() {
  "$1/bin/bench_gedcom_load" "$2" --load-only |
    awk '/^wc -l/ {wc = $3} /^load  / {load = $2} /^load peak/ {peak = $3} END {print load, peak, wc}'
}

# The best of `runs` loads by each build, taken in turns; the times against the best `wc -l`.
runs="${RUNS:-3}"
printf '%-20s %5s %8s  %-30s %-30s\n' "file" "MiB" "wc -l s" "before: load s (x wc -l), MiB" \
  "after: load s (x wc -l), MiB"
row() {
  local name="$1" file="$2" size best_wc=999 before_s=999 before_p=0 after_s=999 after_p=0 s p w
  size="$(stat -c %s "$file" | awk '{printf "%d", $1 / 1048576 + 0.5}')"
  for ((i = 0; i < runs; i++)); do
    if [ -n "$reference" ]; then
      read -r s p w < <(measure "$reference" "$file")
      if awk "BEGIN {exit !($s < $before_s)}"; then before_s=$s before_p=$p; fi
      if awk "BEGIN {exit !($w < $best_wc)}"; then best_wc=$w; fi
    fi
    read -r s p w < <(measure "$build" "$file")
    if awk "BEGIN {exit !($s < $after_s)}"; then after_s=$s after_p=$p; fi
    if awk "BEGIN {exit !($w < $best_wc)}"; then best_wc=$w; fi
  done
  awk -v n="$name" -v m="$size" -v wc="$best_wc" -v bs="$before_s" -v bp="$before_p" -v as="$after_s" \
    -v ap="$after_p" -v ref="$reference" 'BEGIN {
      before = ref == "" ? "(no reference)" : sprintf("%8.3f s (%6.1fx), %7.1f", bs, bs / wc, bp)
      printf "%-20s %5d %8.3f  %-30s %8.3f s (%6.1fx), %7.1f\n", n, m, wc, before, as, as / wc, ap }'
  rm -f "$file"
}

for mib in ${SIZES:-64 256}; do
  for shape in deep-place blank-individual; do
    "$build/bin/gedcom_gen" "$work/$shape.ged" "--$shape" "$mib"
    row "$shape" "$work/$shape.ged"
  done
done
"$build/bin/gedcom_gen" "$work/ordinary.ged" "$individuals"
row "$individuals individuals" "$work/ordinary.ged"
