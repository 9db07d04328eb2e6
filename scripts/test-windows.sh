#!/usr/bin/env bash
# Builds the program for Windows (scripts/windows.sh) with its Qt Test programs and runs them
# under Wine on Qt's offscreen platform, then runs the packed zip as the Task Scheduler
# would: unpacked into an empty folder, with prepared options and jobs, it must delete exactly
# the files past their thresholds and end with status 0. Exits non-zero on any failure.
set -euo pipefail

# The test programs run under Wine: every one but tst_first_start, which drives an X server
# of its own (the first start on Windows is shown by scripts/windows-screenshots.sh), and
# tst_runrecord and tst_command_line, which rest on POSIX (file size limits, signals, raw
# byte names, a shell).
suites=(
  tst_datafiles tst_joblist tst_startup
  tst_main_window tst_main_window_commands
  tst_job_editor tst_job_editor_folder tst_job_editor_saving
  tst_options_dialog tst_password_dialog tst_preview_dialog
  tst_splash_window tst_first_run_dialog tst_startup_routines tst_single_instance
  tst_session tst_history_dialog
  tst_scheduled_run tst_second_copy tst_unattended
)
# SCYTHORN_WINDOWS_SUITES="tst_a tst_b" runs only those (while working on them).
if [ -n "${SCYTHORN_WINDOWS_SUITES:-}" ]; then read -r -a suites <<<"$SCYTHORN_WINDOWS_SUITES"; fi

cd "$(dirname "$0")/.."
repo=$(pwd)
build=${SCYTHORN_WINDOWS_BUILD_DIR:-build/windows}
SCYTHORN_WINDOWS_TARGETS="scythorn ${suites[*]}" ./scripts/windows.sh
qt=$(./scripts/windows-qt.sh 2>/dev/null | tail -n1)
build=$(cd "$build" && pwd)

wine=""
for w in /usr/lib/wine/wine64 /usr/bin/wine64 /usr/bin/wine; do
  if [ -x "$w" ]; then wine=$w; break; fi
done
[ -n "$wine" ] || { echo "test-windows: no Wine (wine64)" >&2; exit 1; }
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)

# A Wine prefix of its own for this run, removed at the end; no display: offscreen only.
run=$(mktemp -d "${TMPDIR:-/tmp}/scythorn-wine.XXXXXX")
export WINEPREFIX=$run/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$run"
}
trap cleanup EXIT
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$WINEPREFIX"
"$wine" cmd /c exit 0 >/dev/null 2>&1 || true

winpath() { echo "Z:${1//\//\\}"; }
gcc_runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
# Wine hands these to the Windows side without the WINE prefix (QT_* itself does not arrive).
export WINEPATH="$(winpath "$qt/bin");$(winpath "$gcc_runtime");$(winpath /usr/x86_64-w64-mingw32/lib)"
# The program's own libraries, for the test programs.
while read -r d; do WINEPATH+=";$(winpath "$d")"; done < <(find "$build/src" -name '*.dll' -printf '%h\n' | sort -u)
export WINEQT_PLUGIN_PATH=$(winpath "$qt/plugins")
export WINEQT_QPA_PLATFORM=offscreen
# Offscreen on Windows takes its fonts from this folder only, and without a font of the
# requested name the first one found; DejaVu Sans alone gives the same text widths as on Linux.
mkdir -p "$run/fonts"
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$run/fonts/"
export WINEQT_QPA_FONTDIR=$(winpath "$run/fonts")

failed=()
summary=()
for suite in "${suites[@]}"; do
  exe=$(find "$build/tests" -name "$suite.exe" | head -n1)
  out=$run/$suite.txt
  status=0
  if [ -z "$exe" ]; then
    echo "FAIL $suite: not built" >&2
    failed+=("$suite"); continue
  fi
  # Qt Test writes nothing to a redirected stdout under Wine; a result file works.
  (cd "$build" && timeout 300 "$wine" "$exe" -o "$(winpath "$out"),txt" >"$run/$suite.log" 2>&1) ||
    status=$?
  totals=$(grep -h '^Totals:' "$out" 2>/dev/null || echo "Totals: none (status $status)")
  summary+=("$(printf '%-24s %s' "$suite" "${totals#Totals: }")")
  grep -h '^SKIP' -A1 "$out" 2>/dev/null | sed -n 's/^ *Loc:.*//;s/^SKIP *: */  skipped: /p' || true
  if [ $status -ne 0 ] || ! grep -q '^Totals: .* 0 failed' "$out" 2>/dev/null; then
    failed+=("$suite")
    grep -h -E '^(FAIL|XPASS)|^ +(Actual|Expected|Loc)' "$out" 2>/dev/null | head -n 40 || true
    tail -n 20 "$run/$suite.log"
  fi
done

# The command line of the packed program, as a script sees it through a pipe: what it prints,
# its statuses, and that none of it deletes or writes anything.
command_line_check() {
  local top=$1 target=$2 out err status files_before
  files_before=$(cd "$target" && ls | tr '\n' ' ')
  expect() { # expected status, arguments...
    local want=$1; shift
    status=0
    (cd "$top" && env -u WINEPATH -u WINEQT_PLUGIN_PATH timeout 60 "$wine" scythorn.exe "$@" \
      >"$run/cl.out" 2>"$run/cl.err") || status=$?
    out=$(tr -d '\r' <"$run/cl.out")
    err=$(tr -d '\r' <"$run/cl.err")
    if [ "$status" -ne "$want" ]; then
      echo "command line $*: status $status, expected $want; stderr: $err" >&2
      return 1
    fi
  }
  expect 0 /? && grep -q '^  -n, --dry-run' <<<"$out" || { echo "command line /?: no help: $out" >&2; return 1; }
  expect 0 --help && grep -q '^Exit status:' <<<"$out" && grep -q '^    Ops\\Option.fda ' <<<"$out" ||
    { echo "command line --help: $out" >&2; return 1; }
  expect 0 --version && [ "$out" = "Scythorn $version" ] || { echo "command line --version: $out" >&2; return 1; }
  expect 0 --list && [ "$out" = "1	Paket	$(winpath "$target" | sed 's/\\/\\\\/g')	1	open" ] ||
    { echo "command line --list: $out" >&2; return 1; }
  expect 0 --dry-run || return 1
  [ "$(grep -c '^1	' <<<"$out")" -eq 2 ] && grep -q '\\old.txt	5	0$' <<<"$out" &&
    grep -q '\\boundary-goes.txt	2	0$' <<<"$out" &&
    grep -q '^summary	job=1	delete=2	bytes=0	kept_newer=2' <<<"$out" ||
    { echo "command line --dry-run: $out" >&2; return 1; }
  expect 2 --bogus && grep -q "^Try 'scythorn --help'. Nothing was done.$" <<<"$err" ||
    { echo "command line --bogus: $err" >&2; return 1; }
  expect 2 /x || return 1
  # A Linux desktop's menu entry: no such options on Windows, and the help does not offer them.
  expect 2 --install-desktop-entry && grep -q "install-desktop-entry" <<<"$err" || return 1
  expect 0 --help && ! grep -q "desktop-entry" <<<"$out" ||
    { echo "command line --help offers the desktop entry on Windows" >&2; return 1; }
  [ "$(cd "$target" && ls | tr '\n' ' ')" = "$files_before" ] ||
    { echo "command line: files changed in the target folder" >&2; return 1; }
  [ ! -e "$top/Ops/Scythorn.log" ] || { echo "command line: a run record was written" >&2; return 1; }
  echo "command line: /?, --help, --version, --list, --dry-run, bad arguments, no desktop entry as expected"
}

# The zip as a user gets it: unpacked into an empty folder, started by itself.
package_check() {
  local zip dir top target status version
  zip=$(ls "$build"/scythorn-*-win64.zip)
  version=$(basename "$zip" -win64.zip)
  version=${version#scythorn-}
  dir=$run/unpacked
  mkdir -p "$dir"
  unzip -q "$zip" -d "$dir"
  top=$(find "$dir" -mindepth 1 -maxdepth 1 -type d)
  target=$run/target
  mkdir -p "$target"
  python3 "$repo/scripts/windows-data.py" "$top" "$(winpath "$target")"
  cp "$top/Jobs/Job1.svd" "$run/Job1.svd.before"
  touch -d '-30 minutes' "$target/fresh.txt"
  touch -d '-80 minutes' "$target/boundary-stays.txt"
  touch -d '-100 minutes' "$target/boundary-goes.txt"
  touch -d '-5 hours' "$target/old.txt"
  command_line_check "$top" "$target" || return 1
  status=0
  # Only the package's own folder: no WINEPATH and no plugin path, as on a user's machine.
  (cd "$top" && env -u WINEPATH -u WINEQT_PLUGIN_PATH WINEQT_DEBUG_PLUGINS=1 WINEQT_FORCE_STDERR_LOGGING=1 \
    timeout 120 "$wine" scythorn.exe >"$run/package.log" 2>&1) || status=$?
  local remaining
  remaining=$(cd "$target" && ls | tr '\n' ' ')
  echo "package run: status $status, remaining: $remaining"
  [ $status -eq 0 ] || { tail -n 20 "$run/package.log"; return 1; }
  [ "$remaining" = "boundary-stays.txt fresh.txt " ] || return 1
  # The right platform: the package's own offscreen plugin, nothing from the build.
  grep -q "unpacked/[^\"]*/platforms/qoffscreen.dll\" loaded library" "$run/package.log" ||
    { echo "package run: the package's offscreen plugin was not loaded" >&2;
      grep -i 'loaded library\|cannot load' "$run/package.log" | head >&2; return 1; }
  cmp -s "$top/Jobs/Job1.svd" "$run/Job1.svd.before" ||
    { echo "package run: the job file changed" >&2; return 1; }
}
if package_check; then
  summary+=("$(printf '%-24s %s' "zip, scheduled run" "passed")")
else
  summary+=("$(printf '%-24s %s' "zip, scheduled run" "FAILED")")
  failed+=("zip")
fi

echo
echo "Windows tests under Wine ($("$wine" --version)):"
printf '  %s\n' "${summary[@]}"
echo "  not run here: tst_first_start (drives an X server of its own)"
echo "  not run here: tst_runrecord, tst_command_line (POSIX file size limits, signals, byte names)"
if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED: ${failed[*]}"
  exit 1
fi
echo "all passed"
