#!/usr/bin/env bash
# Builds everything and runs every test on Qt's offscreen platform. Exits non-zero on failure.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh

build=${SCYTHORN_BUILD_DIR:-build/test}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@"
