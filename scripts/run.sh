#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything and starts the program.
# Extra arguments go to the program (for example a language code: de, en).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
# The embedded browser refuses its sandbox when run as root.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
exec "${ZELVORA_BUILD_DIR:-build}/bin/zelvora" "$@"
