#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# SIGN_SANITIZE=1 builds and tests with AddressSanitizer and UBSan instead.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build
extra=()
if [ "${SIGN_SANITIZE:-0}" = "1" ]; then
  build=build-asan
  extra=(-DSIGN_SANITIZE=ON -DSIGN_BENCHMARKS=OFF)
fi

jobs=$(nproc)
cmake -S . -B "$build" -G Ninja -DSIGN_WERROR=ON "${extra[@]}"
cmake --build "$build" -j "$jobs"

export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300
