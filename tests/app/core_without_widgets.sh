#!/usr/bin/env bash
# The program's logic (app/core/) is built without Qt Widgets, so a plain widget include there
# does not compile. This catches what the build does not: a header of the windows (app/gui/)
# and widget headers named through their module folder (<QtWidgets/...>, <QtWebEngine...>),
# which the Qt Core include path would still find; and an event loop of its own (the window
# keeps itself responsive, through the status sink).
set -euo pipefail
root=$1
found=$(grep -rnE '#include *("app/gui/|"platform/Repaint.h"|<QtWidgets/|<QtWebEngine|<QEventLoop)|processEvents|QEventLoop' \
  "$root/app/core" || true)
if [ -n "$found" ]; then
  echo "$found"
  exit 1
fi
