#!/usr/bin/env bash
# Every binary's library search path, in the build folder and installed: each entry must be an
# absolute folder or one below $ORIGIN. An empty entry stands for the folder the program is
# started from, and a relative one is read from there too: a library lying in that folder
# would be loaded in place of the program's own or the system's.
# Usage: runpath.sh <build folder>
set -euo pipefail
build=$1
command -v readelf >/dev/null || { echo "FAIL: readelf missing (package binutils)"; exit 1; }

work=$(mktemp -d /tmp/zel-runpath-XXXXXX)
trap 'rm -rf "$work"' EXIT
bad=0
checked=0

# The entries of one binary's RPATH and RUNPATH, one a line ("<empty>" for an empty one).
check() {
  local file=$1 paths entry
  paths=$(readelf -d "$file" 2>/dev/null | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*: \[\(.*\)\]$/\2/p')
  checked=$((checked + 1))
  [ -n "$paths" ] || return 0
  while IFS= read -r line; do
    # Every entry, also an empty one at either end or between two colons.
    local rest=$line wrong=""
    while :; do
      entry=${rest%%:*}
      case $entry in
        /*) ;;
        '$ORIGIN' | '$ORIGIN/'* | '${ORIGIN}' | '${ORIGIN}/'*) ;;
        '') wrong="an empty entry" ;;
        *) wrong="the relative entry \"$entry\"" ;;
      esac
      [ "$rest" = "${rest#*:}" ] && break
      rest=${rest#*:}
    done
    [ -z "$wrong" ] || { echo "FAIL: $file: $wrong in its search path [$line]"; bad=1; }
  done <<<"$paths"
}

is_elf() { [ "$(head -c 4 "$1" | od -An -c | tr -d ' \n')" = "177ELF" ]; }

for file in "$build"/bin/*; do
  [ -f "$file" ] && is_elf "$file" && check "$file"
done
[ -x "$build/bin/zelvora" ] || { echo "FAIL: no program in $build/bin"; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" || { cat "$work/install.log"; exit 1; }
while IFS= read -r -d '' file; do
  is_elf "$file" && check "$file"
done < <(find "$work/prefix" -type f -print0)

[ "$bad" -eq 0 ] || exit 1
echo "search paths of $checked binaries: every entry absolute or below \$ORIGIN"
