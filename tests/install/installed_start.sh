#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks the installed layout and the desktop
# entry, makes the prefix read-only and starts the installed program as an ordinary user
# (as "nobody" when run by root) under Xvfb. The program must start, put its written
# folders below that user's data folder and write nothing into the prefix.
set -euo pipefail
build=$1
for tool in xvfb-run desktop-file-validate readelf; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 77; }
done

work=$(mktemp -d /tmp/zel-install-XXXXXX)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"
prefix=$work/prefix
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "install"; }

# The installed layout.
for f in bin/zelvora lib/libTarnavel.so lib/libOstrilen.so lib/libQuenlo.so \
         share/zelvora/gm/map.htm share/zelvora/images/flags/DE.bmp share/zelvora/kml-icons/01.png \
         share/zelvora/data/GE_Styles_System.ini share/zelvora/data/GE_Styles_Initial.ini \
         share/zelvora/defaults/Zelvora_defaults.conf \
         share/applications/zelvora.desktop share/icons/hicolor/scalable/apps/zelvora.svg; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
ls "$prefix"/share/zelvora/translations/Zelvora_*_de.qm >/dev/null || fail "no German catalogue installed"
readelf -d "$prefix/bin/zelvora" | grep -E 'R(UN)?PATH' | grep -qF '$ORIGIN/../lib' || fail "RUNPATH lacks \$ORIGIN/../lib"
grep -qF "file://$prefix/share/zelvora/kml-icons" "$prefix/share/zelvora/data/GE_Styles_System.ini" ||
  fail "the system styles do not name the installed icons"
desktop-file-validate "$prefix/share/applications/zelvora.desktop" || fail "desktop entry rejected"

# Read-only prefix, an ordinary user with a home of its own.
chmod -R a-w,a+rX "$prefix"
home=$work/home
mkdir -p "$home/run"
chmod 700 "$home/run"
run=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody "$home"
  run=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
fi
touch "$work/before"
data=$home/.local/share/Zelvora
"${run[@]}" env -i PATH=/usr/bin:/bin HOME="$home" XDG_DATA_HOME="$home/.local/share" \
  XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/run" TMPDIR="$home" LANG=C.UTF-8 \
  xvfb-run -a -s "-screen 0 1024x768x24" "$prefix/bin/zelvora" de >"$work/run.log" 2>&1 &
pid=$!

ok=""
for _ in $(seq 1 150); do
  if [ -f "$data/gm/map.htm" ] && [ -f "$data/data/GE_Styles_User.ini" ]; then ok=1; break; fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
sleep 1
alive=""
kill -0 "$pid" 2>/dev/null && alive=1
pkill -TERM -P "$pid" 2>/dev/null || true  # xvfb-run's children: the program and the X server
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=""
[ -n "$ok" ] || { cat "$work/run.log"; fail "the data folders did not appear below $data"; }
[ -n "$alive" ] || { cat "$work/run.log"; fail "the program ended by itself"; }
for d in data kml xml gm data_Tarnavel data_GOV; do
  [ -d "$data/$d" ] || fail "$data/$d is missing"
done
cmp -s "$data/gm/map.htm" "$prefix/share/zelvora/gm/map.htm" || fail "the map page was not copied"
grep -qF "\$icons=file://$prefix/share/zelvora/kml-icons" "$data/data/GE_Styles_User.ini" ||
  fail "the first user styles do not name the installed icons"
written=$(find "$prefix" -newer "$work/before" | head -5)
[ -z "$written" ] || fail "written into the prefix: $written"
echo "installed program started as $("${run[@]}" id -un); folders below $data"
