#!/usr/bin/env bash
# The GEDCOM load on files in which one line needs what follows far below it, beside an
# ordinary file of the same program: a place line followed by N MiB of deeper lines before its
# coordinates, and an individual's line followed by N MiB of blank lines before its NAME line,
# at 64 and 256 MiB, and a generated file of 200,000 individuals. Each file is loaded by this
# build's bench_gedcom_load and, when given, by that of a reference build (made from an earlier
# version of the code), one after the other in fresh processes on the same file; each prints
# the load's time and peak memory beside `wc -l` on the same file.
#
# Usage: bench/gedcom/shapes.sh [build folder] [reference build folder] [individuals]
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

# One load: "<seconds> <x wc -l> <peak MiB above start> <wc -l seconds>".
measure() {
  local out
  out="$("$1/bin/bench_gedcom_load" "$2" --load-only)"
  awk '/^wc -l/ {wc = $3} /^load  / {load = $2} /^load peak/ {peak = $3}
       END {printf "%.3f %.1f %.1f %.3f", load, load / wc, peak, wc}' <<<"$out"
}

printf '%-22s %9s %9s  %-34s %-34s\n' "file" "MiB" "wc -l s" "before: load s (x wc -l), peak MiB" \
  "after: load s (x wc -l), peak MiB"
row() {
  local name="$1" file="$2" after before="(no reference)" size
  size="$(du -m --apparent-size "$file" | cut -f1)"
  if [ -n "$reference" ]; then
    read -r s x p w < <(measure "$reference" "$file")
    before="$(printf '%8s s (%5sx), %8s' "$s" "$x" "$p")"
  fi
  read -r s x p w < <(measure "$build" "$file")
  after="$(printf '%8s s (%5sx), %8s' "$s" "$x" "$p")"
  printf '%-22s %9s %9s  %-34s %-34s\n' "$name" "$size" "$w" "$before" "$after"
  rm -f "$file"
}

for mib in 64 256; do
  for shape in deep-place blank-individual; do
    "$build/bin/gedcom_gen" "$work/$shape.ged" "--$shape" "$mib"
    row "$shape" "$work/$shape.ged"
  done
done
"$build/bin/gedcom_gen" "$work/ordinary.ged" "$individuals"
row "$individuals individuals" "$work/ordinary.ged"
