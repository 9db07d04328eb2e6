#!/usr/bin/env bash
# Checks the systemd user units we ship with systemd-analyze, where it is available
# (exit 77: skipped). The service's program path is made to exist in a scratch HOME.
set -u
src="$1/packaging/linux"
command -v systemd-analyze >/dev/null || { echo "systemd-analyze not available"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home/scythorn" "$tmp/runtime" "$tmp/units"
chmod 700 "$tmp/runtime"
printf '#!/bin/sh\n' >"$tmp/home/scythorn/scythorn"
chmod +x "$tmp/home/scythorn/scythorn"
cp "$src/scythorn.service" "$src/scythorn.timer" "$tmp/units/"
cd "$tmp/units"
out=$(HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/runtime" systemd-analyze --user verify scythorn.service scythorn.timer 2>&1)
status=$?
echo "$out"
# Any complaint counts, also the ones systemd only warns about.
if [ $status -ne 0 ] || [ -n "$out" ]; then
  echo "systemd units: problems found"
  exit 1
fi
echo "systemd units: OK"
