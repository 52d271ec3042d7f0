#!/usr/bin/env bash
# The program's logic (app/core/) is built without Qt Widgets, so a plain widget include there
# does not compile. This catches what the build does not: a header of the windows (app/gui/)
# and widget headers named through their module folder (<QtWidgets/...>, <QtWebEngine...>),
# which the Qt Core include path would still find.
set -euo pipefail
root=$1
found=$(grep -rnE '#include *("app/gui/|<QtWidgets/|<QtWebEngine)' "$root/app/core" || true)
if [ -n "$found" ]; then
  echo "$found"
  exit 1
fi
