#!/usr/bin/env bash
# Builds Qt (qtbase from Debian's source package) for 64-bit Windows with mingw-w64, once.
# The result is cached outside the repository in ~/.cache/scythorn/qt-<version>-mingw64 and
# reused while this recipe (this script and the toolchain file) is unchanged.
# Prints the install folder on its last line. Called by windows.sh.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
toolchain=$repo/cmake/mingw-w64.cmake

# Debian's host tools (moc, rcc, uic) must be the same Qt version as the source we build.
debian_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
qt_version=${debian_version%%+*}
cache=${SCYTHORN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/scythorn}
prefix=$cache/qt-$qt_version-mingw64
recipe=$(cat "$0" "$toolchain" | sha256sum | cut -d' ' -f1)

if [ -f "$prefix/recipe.sha256" ] && [ "$(cat "$prefix/recipe.sha256")" = "$recipe" ] &&
  [ -f "$prefix/lib/cmake/Qt6/Qt6Config.cmake" ]; then
  echo "qt: cached build of $qt_version for this recipe in $prefix" >&2
  echo "$prefix"
  exit 0
fi

work=$cache/qt-work
mkdir -p "$work"

# The source package, fetched with a private apt configuration: the machine's own sources,
# lists and cache stay untouched. apt checks the .dsc against the signed Sources index and
# dpkg-source checks every tarball against the .dsc.
src=$work/src
if [ ! -f "$src/.complete-$debian_version" ]; then
  apt=$work/apt
  rm -rf "$apt" "$src"
  mkdir -p "$apt/state/lists/partial" "$apt/cache/archives/partial" "$src"
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg]" \
    "http://deb.debian.org/debian $codename main" >"$apt/sources.list"
  aptopts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
    -o "Dir::State=$apt/state" -o "Dir::State::status=/var/lib/dpkg/status"
    -o "Dir::Cache=$apt/cache" -o "APT::Sandbox::User=root")
  echo "qt: fetching the source of qt6-base $debian_version" >&2
  apt-get "${aptopts[@]}" update -qq >&2
  (cd "$src" && apt-get "${aptopts[@]}" source -qq "qt6-base=$debian_version" >&2)
  touch "$src/.complete-$debian_version"
fi
source_dir=$(find "$src" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)
[ -n "$source_dir" ] || { echo "qt: source folder missing in $src" >&2; exit 1; }

# Minimal Qt: Core, Gui, Widgets, Network, Test; the windows and offscreen platform plugins;
# PNG. Third-party libraries come from Qt's bundled copies, so nothing of the cross
# toolchain's own (such as its zlib) ends up half-used. Debian's source has no wintab, so no
# tablet support; directwrite3 does not link without direct2d in this version, and the
# windows platform plugin does not compile without OpenGL.
# An interrupted build resumes in its folder; every option is given explicitly below, so a
# changed recipe reconfigures it fully.
build=$work/build
options=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DQT_BUILD_MANUAL_TESTS=OFF -DQT_BUILD_TOOLS_WHEN_CROSSCOMPILING=OFF
  -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_icu=OFF -DFEATURE_printsupport=OFF
  -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_opengl=ON -DFEATURE_vulkan=OFF
  -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF
  -DFEATURE_jpeg=OFF -DFEATURE_png=ON -DFEATURE_gif=ON -DFEATURE_ico=ON
  -DFEATURE_openssl=OFF -DFEATURE_zstd=OFF -DFEATURE_brotli=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_freetype=OFF
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_doubleconversion=OFF
)
echo "qt: configuring $source_dir" >&2
cmake -S "$source_dir" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  "${options[@]}" >"$work/configure.log" 2>&1 ||
  { tail -n 40 "$work/configure.log" >&2; exit 1; }
start=$(date +%s)
echo "qt: building (log: $work/build.log)" >&2
nice -n "${SCYTHORN_NICE:-15}" cmake --build "$build" -j"${SCYTHORN_JOBS:-2}" \
  >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log" >&2; exit 1; }
# The recipe's hash is written last: an interrupted build or install never looks cached.
rm -rf "$prefix"
cmake --install "$build" >"$work/install.log" 2>&1 ||
  { tail -n 20 "$work/install.log" >&2; exit 1; }
# Qt's licence texts travel with the zip (LGPL-3 asks for them); the source they come from
# is not kept: a rebuild fetches it again, so the cache holds only the installed Qt.
mkdir -p "$prefix/licenses"
for f in "$source_dir"/LICENSE* "$source_dir"/LICENSES/* "$source_dir"/debian/copyright; do
  [ -f "$f" ] && cp "$f" "$prefix/licenses/"
done
echo "$debian_version" >"$prefix/licenses/qt6-base-version.txt"
echo "$recipe" >"$prefix/recipe.sha256"
echo "qt: built in $(($(date +%s) - start)) s" >&2
rm -rf "$work"
echo "$prefix"
