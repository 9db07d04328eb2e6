#!/usr/bin/env bash
# Checks the menu entry with desktop-file-validate, where it is available (exit 77: skipped):
# the file we ship, and the one the program writes for a folder whose name needs quoting.
# Usage: verify_desktop_entry.sh <source folder> <the built program>
set -u
command -v desktop-file-validate >/dev/null || { echo "desktop-file-validate not available"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
check() {
  local out
  out=$(desktop-file-validate "$1" 2>&1)
  # Any complaint counts, also hints and warnings.
  if [ $? -ne 0 ] || [ -n "$out" ]; then
    echo "$1:"
    echo "$out"
    failed=1
  fi
}
check "$1/packaging/linux/scythorn.desktop"

folder="$tmp/odd \"name\" \$x 100%"
mkdir -p "$folder" "$tmp/home"
cp "$2" "$folder/scythorn"
if ! HOME="$tmp/home" XDG_DATA_HOME="" "$folder/scythorn" --install-desktop-entry; then
  echo "--install-desktop-entry failed"
  exit 1
fi
check "$tmp/home/.local/share/applications/scythorn.desktop"
[ $failed -eq 0 ] || { echo "desktop entry: problems found"; exit 1; }
echo "desktop entry: OK"
