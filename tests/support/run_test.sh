#!/usr/bin/env bash
# Runs one test program with a fresh HOME and XDG folders on Qt's offscreen platform,
# so no test sees the user's settings or another test's leftovers.
set -u
tmp=$(mktemp -d "${TMPDIR:-/tmp}/scythorn-test.XXXXXX")
trap 'chmod -R u+w "$tmp" 2>/dev/null; rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home" "$tmp/config" "$tmp/data" "$tmp/cache" "$tmp/runtime"
chmod 700 "$tmp/runtime"
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" \
  XDG_CACHE_HOME="$tmp/cache" XDG_RUNTIME_DIR="$tmp/runtime" TMPDIR="$tmp"
export QT_QPA_PLATFORM="${SCYTHORN_TEST_PLATFORM:-offscreen}"
# A run that leaves something undone tells the desktop: never the developer's own session.
unset DBUS_SESSION_BUS_ADDRESS
"$@"
