#!/usr/bin/env bash
# The program's logic (app/core/) is built without widgets: no file there includes a header
# of Qt Widgets, Qt WebEngine Widgets or one of the program's windows (app/gui/).
set -euo pipefail
root=$1
fail=0
qtw=/usr/include/x86_64-linux-gnu/qt6/QtWidgets
gui_headers=$(cd "$root/app/gui" && ls *.h)
while IFS= read -r -d '' f; do
  while IFS= read -r inc; do
    name=${inc#*<}; name=${name%>}; name=${name#QtWidgets/}
    if [ -e "$qtw/$name" ] || [[ $inc == *QtWidgets* ]] || [[ $name == QWebEngine* ]]; then
      echo "$f includes the widget header <$name>"; fail=1
    fi
  done < <(grep -o '#include <[^>]*>' "$f" || true)
  while IFS= read -r inc; do
    name=${inc#*\"}; name=${name%\"}
    if grep -qx "$name" <<<"$gui_headers"; then echo "$f includes the window header \"$name\""; fail=1; fi
  done < <(grep -o '#include "[^"]*"' "$f" || true)
done < <(find "$root/app/core" \( -name '*.h' -o -name '*.cpp' \) -print0)
exit $fail
