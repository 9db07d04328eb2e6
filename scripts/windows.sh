#!/usr/bin/env bash
# Cross-builds the program for 64-bit Windows and packs it:
#   build/windows/scythorn-<version>-win64.zip
# One folder with scythorn.exe (which needs no DLL: it checks the folder and starts the program,
# scythorn-program.dll), its console front end scythorn.com, the Qt and C++ runtime
# DLLs, the plugins, Qt's German translations, the icon, a README, the scheduling guide, a
# ready Task Scheduler task and the licence texts. Qt itself is built once from Debian's
# source (scripts/windows-qt.sh) and cached in ~/.cache/scythorn.
# SCYTHORN_WINDOWS_TARGETS (default: scythorn) chooses what is built; test-windows.sh adds
# the test programs.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
SCYTHORN_WINDOWS=1 ./scripts/deps.sh

started=$(date +%s)
# One build of the shared cache at a time: a second caller (another clone, CI) waits for the
# first and then finds the result cached, instead of building into the same folder at once.
cache=${SCYTHORN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/scythorn}
mkdir -p "$cache"
qt=$(flock "$cache/.qt-build.lock" ./scripts/windows-qt.sh | tail -n1)
qt_done=$(date +%s)

build=${SCYTHORN_WINDOWS_BUILD_DIR:-build/windows}
mkdir -p "$build" # its log lies beside it, so a clean clone needs the folder first
# Tests are configured too (built only when asked for), so test-windows.sh uses this build.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64.cmake" -DCMAKE_PREFIX_PATH="$qt" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DSCYTHORN_BENCH=OFF -DSCYTHORN_TESTS=ON >"$build.configure.log" 2>&1 ||
  { tail -n 40 "$build.configure.log" >&2; exit 1; }
read -r -a targets <<<"${SCYTHORN_WINDOWS_TARGETS:-scythorn}"
targets+=(scythorn_console)
nice -n 10 cmake --build "$build" -j"${SCYTHORN_JOBS:-2}" --target "${targets[@]}"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=scythorn-$version-win64
stage=$build/package/$name
rm -rf "$build/package"
mkdir -p "$stage"

# The DLLs the program and its plugins load, from Qt's build and from the cross compiler's
# runtime (posix thread model).
gcc_runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
runtime_dirs=("$qt/bin" "$gcc_runtime" /usr/x86_64-w64-mingw32/lib)
# And the program's own libraries, wherever the build puts them.
while read -r d; do runtime_dirs+=("$d"); done < <(find "$build/src" -name '*.dll' -printf '%h\n' | sort -u)
cp "$build/src/app/scythorn.exe" "$build/src/app/scythorn-program.dll" "$build/src/app/scythorn-desktop.dll" \
  "$build/src/console/scythorn.com" "$stage/"
for plugin in platforms/qwindows.dll platforms/qoffscreen.dll styles/qwindowsvistastyle.dll \
  imageformats/qgif.dll imageformats/qico.dll; do
  mkdir -p "$stage/$(dirname "$plugin")"
  cp "$qt/plugins/$plugin" "$stage/$plugin"
done
# Every DLL that any copied file imports, followed until nothing new turns up; Windows'
# own DLLs are not found in the folders above and are left to the system.
todo=("$stage/scythorn.exe" "$stage/scythorn-program.dll" "$stage/scythorn-desktop.dll" "$stage"/*/*.dll)
while [ ${#todo[@]} -gt 0 ]; do
  file=${todo[0]}
  todo=("${todo[@]:1}")
  while read -r dll; do
    [ -f "$stage/$dll" ] && continue
    found=""
    for d in "${runtime_dirs[@]}"; do
      if [ -f "$d/$dll" ]; then found="$d/$dll"; break; fi
    done
    [ -n "$found" ] || continue
    cp "$found" "$stage/$dll"
    todo+=("$stage/$dll")
  done < <(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
done
[ -f "$stage/Qt6Core.dll" ] || { echo "windows: Qt6Core.dll not found" >&2; exit 1; }
# The files users start need none of the DLLs beside them (only Windows' own), so they can
# still say what is missing when they lie alone.
for file in scythorn.exe scythorn.com; do
  while read -r dll; do
    [ ! -f "$stage/$dll" ] || { echo "windows: $file imports $dll from its folder" >&2; exit 1; }
  done < <(x86_64-w64-mingw32-objdump -p "$stage/$file" | sed -n 's/^\s*DLL Name: //p')
done
x86_64-w64-mingw32-strip --strip-unneeded "$stage"/*.exe "$stage"/*.com "$stage"/*.dll "$stage"/*/*.dll

mkdir -p "$stage/translations"
cp /usr/share/qt6/translations/qtbase_de.qm "$stage/translations/"
cp src/resources/scythorn.ico "$stage/"
# Qt finds its plugins beside the program; qt.conf says where the translations are.
printf '[Paths]\nPrefix = .\nPlugins = .\nTranslations = translations\n' >"$stage/qt.conf"

# The texts, with Windows line ends. The paths they name are those of the zip unpacked into
# C:\Tools; test-windows.sh follows them in the unpacked zip.
home="C:\\Tools\\$name"
qt_debian_version=$(cat "$qt/licenses/qt6-base-version.txt")
sed_home=${home//\\/\\\\} # sed's replacement takes a backslash doubled
fill() {
  sed -e "s/@VERSION@/$version/g" -e "s/@FOLDER@/$name/g" -e "s/@PROGRAM@/$sed_home\\\\scythorn.exe/g" \
    -e "s/@HOME@/$sed_home/g" -e "s/@QT_VERSION@/${qt_debian_version%%+*}/g" \
    -e "s/@QT_DEBIAN_VERSION@/$qt_debian_version/g" \
    -e "s/@CODENAME@/$(. /etc/os-release && echo "$VERSION_CODENAME")/g" "$1"
}
crlf() { sed 's/$/\r/'; }
fill packaging/windows/README.txt | crlf >"$stage/README.txt"
crlf <docs/scheduling.md >"$stage/scheduling.txt"
# The Task Scheduler reads a task in UTF-16, as it writes one.
{ printf '\xff\xfe'; fill packaging/windows/scythorn-task.xml | crlf | iconv -f UTF-8 -t UTF-16LE; } \
  >"$stage/scythorn-task.xml"

# Licences: Qt's own (kept with the cached build), the GNU C++ runtime's (GPL 3 with the GCC
# Runtime Library Exception) and the mingw-w64 runtime's, from their Debian packages.
mkdir -p "$stage/licenses/Qt"
cp "$qt"/licenses/* "$stage/licenses/Qt/"
for f in LGPL-3.0-only.txt GPL-3.0-only.txt qt6-base-version.txt; do
  [ -s "$stage/licenses/Qt/$f" ] || { echo "windows: Qt's $f is missing in $qt/licenses" >&2; exit 1; }
done
crlf </usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright >"$stage/licenses/gcc-runtime.txt"
crlf </usr/share/common-licenses/GPL-3 >"$stage/licenses/GPL-3.txt"
crlf </usr/share/doc/mingw-w64-x86-64-dev/copyright >"$stage/licenses/mingw-w64-runtime.txt"

rm -f "$build/$name.zip"
(cd "$build/package" && zip -qr -9 "../$name.zip" "$name")
echo "windows: $build/$name.zip ($(du -k "$build/$name.zip" | cut -f1) KiB;" \
  "Qt $((qt_done - started)) s, program and package $(($(date +%s) - qt_done)) s)"
