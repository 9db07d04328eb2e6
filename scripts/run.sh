#!/usr/bin/env bash
# Builds the program (Release), lays out a portable program folder build/portable/ and
# starts the program from there. Its data (Ops/, Jobs/) lives beside it in that folder.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DSCYTHORN_TESTS=OFF -DSCYTHORN_BENCH=OFF >/dev/null
cmake --build build/release -j"$(nproc)" --target scythorn
mkdir -p build/portable
cp -f build/release/src/app/scythorn build/release/src/app/scythorn-desktop.so build/portable/
exec build/portable/scythorn "$@"
