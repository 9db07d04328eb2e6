#!/usr/bin/env bash
# Cross-builds the engine and its tests for Windows with mingw-w64 and runs them under Wine.
# Usage: run_wine.sh <source folder> <build folder>. Exit 77 (skipped) when the cross compiler
# or Wine is not installed; scripts/deps.sh installs both.
set -euo pipefail
src=$1
mkdir -p "$2"
build=$(cd "$2" && pwd)

compiler=$(command -v x86_64-w64-mingw32-g++-posix || command -v x86_64-w64-mingw32-g++ || true)
wine=""
for w in /usr/lib/wine/wine64 /usr/bin/wine64 /usr/bin/wine; do
  if [ -x "$w" ]; then wine=$w; break; fi
done
if [ -z "$compiler" ]; then
  echo "SKIP: no mingw-w64 cross compiler (g++-mingw-w64-x86-64)"; exit 77
fi
if [ -z "$wine" ]; then
  echo "SKIP: no Wine (wine64)"; exit 77
fi

start=$(date +%s)
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S "$src" -B "$build" "${generator[@]}" -DSCYTHORN_ENGINE_ONLY=ON \
  -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target tst_engine
built=$(date +%s)

# A Wine prefix of its own inside the build folder: nothing of the user's is used.
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
unset DISPLAY WAYLAND_DISPLAY
status=0
"$wine" "$build/tests/engine/tst_engine.exe" || status=$?
# Stop this prefix's server, so no process outlives the test.
wineserver_bin=$(dirname "$wine")/wineserver
[ -x "$wineserver_bin" ] || wineserver_bin=$(command -v wineserver || true)
[ -n "$wineserver_bin" ] && "$wineserver_bin" -k 2>/dev/null || true
echo "cross build $((built - start)) s, Wine run $(( $(date +%s) - built )) s"
exit $status
