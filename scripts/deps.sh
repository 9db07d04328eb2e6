#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, only when missing.
# The one list of packages; run.sh and test.sh call it.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev
  libqt6dbus6 # the notice after an unattended run (the desktop's notification service)
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  fonts-dejavu-core
  xvfb xauth
  openbox xdotool imagemagick x11-utils python3
  libbenchmark-dev
  clang libclang-rt-14-dev
  desktop-file-utils
  groff-base man-db # the manual page's check (tests/e2e/tst_command_line.cpp)
  libglib2.0-bin gvfs dbus trash-cli
  ansible-core # packaging/ansible's test (tests/packaging/verify_ansible.sh)
)
# Cross build of the engine for Windows, tested under Wine (only with SCYTHORN_WINE != 0).
if [ "${SCYTHORN_WINE:-1}" != "0" ]; then
  packages+=(g++-mingw-w64-x86-64 wine64)
fi
# The whole program for Windows (scripts/windows.sh, test-windows.sh): Qt is built from
# Debian's source with the posix-threads cross compiler; screenshots through Wine on Xvfb.
if [ "${SCYTHORN_WINDOWS:-0}" != "0" ]; then
  packages+=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine64 dpkg-dev
    fonts-wine qt6-translations-l10n zip unzip xvfb xauth openbox imagemagick xdotool)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
