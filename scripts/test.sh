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
# The windows on a real X server, driven with the keyboard and mouse.
if command -v Xvfb >/dev/null && command -v openbox >/dev/null && command -v xdotool >/dev/null; then
  QT_QPA_PLATFORM=xcb tests/x11/windows.sh "$build"
fi
