#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything and runs all tests. Arguments go to
# CMake (e.g. -DZELVORA_SANITIZE=ON with ZELVORA_BUILD_DIR=build-asan).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh "$@"
cd "${ZELVORA_BUILD_DIR:-build}"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
