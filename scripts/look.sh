#!/usr/bin/env bash
# Opens the viewing aids: windows filled with sample data for a look at them on a display.
# They are no tests and the test suite does not list them.
#   scripts/look.sh update [about|offer|progress]   the About window, the update offer, the download progress
#   scripts/look.sh maps                            the Search page with the map view
#   scripts/look.sh search ["de-en 800x600 [value [wait]]"]   search results with long names (value Hostile: names
#                                                     that look like markup), languages switched after
#   scripts/look.sh tarnavel [1|defaults|download]  the Tarnavel settings window
#   scripts/look.sh messages [source|update|utf16|damaged|earth|faulty] [en|de]   one message box
#   scripts/look.sh wait [ftp|sql] [en|de]          a conversion waiting for a slow server, with its Cancel,
#                                                     and the close question (screenshots to $ZELVORA_SHOW_SHOTS)
# Without a display they run under Xvfb. ZELVORA_SHOW_SECONDS (10) closes the timed ones.
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(realpath "${ZELVORA_BUILD_DIR:-build}")"
what="${1:-}"
mode="${2:-}"
case "$what" in
  update)
    mode="${mode:-about}"
    if [ "$mode" = about ]; then
      var=ZELVORA_SHOW_ABOUT bin=bin/help_tests filter='AboutLook.*'
    else
      var=ZELVORA_SHOW_UPDATE bin=bin/update_tests filter='UpdateLook.*'
    fi
    ;;
  maps) var=ZELVORA_SHOW_MAPS bin=bin/maps_tests filter='MapsLook.*' mode="${mode:-1}" ;;
  search) var=ZELVORA_SHOW_SEARCH bin=bin/search_tests filter='SearchLook.*' mode="${mode:-en 1280x800}" ;;
  tarnavel) var=ZELVORA_SHOW_DIALOG bin=bin/tarnavel_dialog_tests filter='TarnavelDialogLook.*' mode="${mode:-1}" ;;
  messages)
    var=ZELVORA_SHOW_MESSAGES bin=bin/startup_tests filter='MessagesLook.*' mode="${mode:-source}"
    export ZELVORA_SHOW_LANGUAGE="${3:-en}"
    ;;
  wait)
    var=ZELVORA_SHOW_WAIT bin=bin/tng_tests filter='WaitLook.*' mode="${mode:-ftp}"
    export ZELVORA_SHOW_LANGUAGE="${3:-en}"
    ;;
  *)
    sed -n '4,11p' "$0" >&2
    exit 2
    ;;
esac
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-xcb}"
run=(env "$var=$mode" "$build/$bin" "--gtest_filter=$filter")
if [ -z "${DISPLAY:-}" ] && [ "$QT_QPA_PLATFORM" = xcb ]; then
  run=(xvfb-run -a -s "-screen 0 1280x800x24" "${run[@]}")
fi
# The windows store their layout in the working folder: a folder of their own, removed after.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
"${run[@]}"
