#!/usr/bin/env bash
# Builds the program for Windows (scripts/windows.sh) with its Qt Test programs and runs them
# under Wine on Qt's offscreen platform, then runs the packed zip as the Task Scheduler
# would: unpacked into an empty folder, with prepared options and jobs, it must delete exactly
# the files past their thresholds and end with status 0. The zip's own guide is followed (its
# paths, the task definition, the licences), the console front end runs in Wine's real
# console on a virtual X server, and a start from inside the zip must say so, as must the
# program file copied alone (in a box, read back from Wine). Exits non-zero on any failure.
# SCYTHORN_CONSOLE_SCREENSHOT=<file.png> keeps a picture of that console,
# SCYTHORN_BOX_SCREENSHOT=<file.png> one of that box (with a window manager).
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
cache=${SCYTHORN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/scythorn}
qt=$(flock "$cache/.qt-build.lock" ./scripts/windows-qt.sh 2>/dev/null | tail -n1)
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
  local top=$1 target=$2 out err status files_before program=scythorn.exe
  files_before=$(cd "$target" && ls | tr '\n' ' ')
  expect() { # expected status, arguments...
    local want=$1; shift
    status=0
    (cd "$top" && env -u WINEPATH -u WINEQT_PLUGIN_PATH timeout 60 "$wine" "$program" "$@" \
      >"$run/cl.out" 2>"$run/cl.err") || status=$?
    out=$(tr -d '\r' <"$run/cl.out")
    err=$(tr -d '\r' <"$run/cl.err")
    if [ "$status" -ne "$want" ]; then
      echo "command line $program $*: status $status, expected $want; stderr: $err" >&2
      return 1
    fi
    if grep -q 'QCommandLineParser' <<<"$err"; then
      echo "command line $*: a Qt warning: $err" >&2
      return 1
    fi
  }
  expect 0 /? && grep -q '^  -n, --dry-run' <<<"$out" || { echo "command line /?: no help: $out" >&2; return 1; }
  expect 0 --help && grep -q '^Exit status:' <<<"$out" && grep -q '^    Ops\\Option.fda ' <<<"$out" ||
    { echo "command line --help: $out" >&2; return 1; }
  expect 0 --version && [ "$out" = "Scythorn $version" ] || { echo "command line --version: $out" >&2; return 1; }
  expect 0 --list && [ "$out" = "1	Paket	$(winpath "$target" | sed 's/\\/\\\\/g')	1	open	delete" ] ||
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
  # The console front end through a pipe passes the program's bytes and status on unchanged.
  local list version_line
  expect 0 --list && list=$out
  expect 0 --version && version_line=$out
  program=scythorn.com
  expect 0 --list && [ "$out" = "$list" ] || { echo "scythorn.com --list: $out" >&2; return 1; }
  expect 0 --version && [ "$out" = "$version_line" ] || { echo "scythorn.com --version: $out" >&2; return 1; }
  expect 2 --bogus && grep -q "^Try 'scythorn --help'. Nothing was done.$" <<<"$err" ||
    { echo "scythorn.com --bogus: $err" >&2; return 1; }
  program=scythorn.exe
  [ "$(cd "$target" && ls | tr '\n' ' ')" = "$files_before" ] ||
    { echo "command line: files changed in the target folder" >&2; return 1; }
  [ ! -e "$top/Ops/Scythorn.log" ] || { echo "command line: a run record was written" >&2; return 1; }
  echo "command line: /?, --help, --version, --list, --dry-run, bad arguments, no desktop entry as expected;" \
    "scythorn.com passes output and status on"
}

# The folder as the zip's README and scheduling guide describe it, unpacked as they say (into
# C:\Tools, here top's parent): every path they name exists, the task they offer is
# well-formed and starts that program with --run, and the licence texts are there.
guide_check() {
  local top=$1 version=$2 name
  name=scythorn-$version-win64
  [ "$(basename "$top")" = "$name" ] ||
    { echo "guide: the zip's folder is $(basename "$top"), not $name" >&2; return 1; }
  python3 "$repo/scripts/windows-guide-check.py" "$top" "$name" || return 1
  echo "guide: README and scheduling paths, the task, the licences and the manifest as described"
}

# Started from inside the zip, Explorer runs a copy in a temporary folder named after the zip:
# nothing is done and the program says why.
zip_start_check() {
  local top=$1 inside status err program
  inside=$run/Temp1_$(basename "$top").zip/$(basename "$top")
  mkdir -p "$inside"
  cp -r "$top"/. "$inside"/
  rm -rf "$inside/Ops" "$inside/Jobs"
  for program in scythorn.exe scythorn.com; do
    status=0
    (cd "$inside" && env -u WINEPATH -u WINEQT_PLUGIN_PATH timeout 60 "$wine" "$program" --list \
      >"$run/zip.out" 2>"$run/zip.err") || status=$?
    err=$(tr -d '\r' <"$run/zip.err")
    [ "$status" -eq 2 ] && grep -q 'Unpack the whole zip first' <<<"$err" && [ ! -e "$inside/Ops" ] ||
      { echo "from inside the zip: $program ended with $status: $err" >&2; return 1; }
  done
  # The console front end alone (Explorer copies only the file opened): it names what is
  # missing instead of failing to start.
  mkdir -p "$run/alone"
  cp "$top/scythorn.com" "$run/alone/"
  status=0
  (cd "$run/alone" && timeout 60 "$wine" scythorn.com --list >"$run/zip.out" 2>"$run/zip.err") || status=$?
  err=$(tr -d '\r' <"$run/zip.err")
  [ "$status" -eq 2 ] && grep -qF "Scythorn: scythorn.com cannot start: the files it needs are not beside it in $(winpath "$run/alone")\\ (missing: scythorn.exe, scythorn-program.dll)." <<<"$err" ||
    { echo "scythorn.com alone ended with $status: $err" >&2; return 1; }
  echo "from inside the zip: scythorn.exe and scythorn.com say to unpack it first (status 2)"
}

# A virtual X server for what Wine is to show on a screen; sets xvfb (its process) and
# xdisplay. stop_x ends it and every Wine process.
start_x() {
  local displayfd number=""
  exec {displayfd}<> <(:)
  Xvfb -displayfd "$displayfd" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  read -r -t 20 -u "$displayfd" number || true
  exec {displayfd}>&-
  [ -n "$number" ] || { kill "$xvfb"; echo "Xvfb gave no display" >&2; return 1; }
  xdisplay=:$number
}
stop_x() {
  "$wineserver" -k 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
}

# scythorn.exe as Explorer leaves it when it runs the program from inside the zip (or another
# zip tool does): copied alone, with scythorn.com, into an empty folder. It cannot start, says
# why (both languages, the user's first) in a box, or on the error stream when it has one,
# and ends with status 2, nothing written. A folder that lacks one DLL names that one.
alone_check() {
  local top=$1 dir=$run/exe-alone part status err program report shot=${SCYTHORN_BOX_SCREENSHOT:-}
  mkdir -p "$dir"
  cp "$top/scythorn.exe" "$top/scythorn.com" "$dir/"
  local where
  where=$(winpath "$dir")\\
  for program in scythorn.exe scythorn.com; do
    status=0
    (cd "$dir" && timeout 60 "$wine" "$program" --list >"$run/alone.out" 2>"$run/alone.err") || status=$?
    err=$(tr -d '\r' <"$run/alone.err")
    [ "$status" -eq 2 ] &&
      [ "$(head -n1 <<<"$err")" = "Scythorn: $program cannot start: the files it needs are not beside it in $where (missing: scythorn-program.dll). This happens when it is started from inside its zip file. Unpack the whole zip first (right-click it, Extract All...), then start scythorn.exe in the unpacked folder. Nothing was done." ] &&
      [ "$(sed -n 2p <<<"$err")" = "Scythorn: $program kann nicht gestartet werden: Die Dateien, die es braucht, liegen nicht daneben in $where (es fehlen: scythorn-program.dll). Das geschieht, wenn es aus seiner ZIP-Datei heraus gestartet wird. Entpacken Sie zuerst die ganze ZIP-Datei (Rechtsklick darauf, „Alle extrahieren...“) und starten Sie dann scythorn.exe im entpackten Ordner. Es wurde nichts getan." ] ||
      { echo "$program alone --list ended with $status: $err" >&2; return 1; }
  done

  # The whole folder but Qt6Core.dll: named, and nothing else.
  part=$run/without-qtcore
  cp -r "$top" "$part"
  rm -rf "$part/Ops" "$part/Jobs" "$part/Qt6Core.dll"
  status=0
  (cd "$part" && env -u WINEPATH timeout 60 "$wine" scythorn.exe --help >"$run/alone.out" 2>"$run/alone.err") ||
    status=$?
  err=$(tr -d '\r' <"$run/alone.err")
  [ "$status" -eq 2 ] && [ ! -s "$run/alone.out" ] && grep -qF "(missing: Qt6Core.dll). " <<<"$err" ||
    { echo "without Qt6Core.dll, --help ended with $status: $err" >&2; return 1; }

  # Double-clicked: no console, no standard handles, so a box; tests/windows/message_box.cpp
  # reads it and presses OK. In English first, and in German first for a German user.
  x86_64-w64-mingw32-g++-posix -std=c++20 -municode -O2 -static \
    "$repo/tests/windows/message_box.cpp" -o "$run/message_box.exe"
  start_x || return 1
  [ -z "$shot" ] || (DISPLAY=$xdisplay exec openbox >/dev/null 2>&1) &
  local bad=() language first
  for language in en_US de_DE; do
    report=$run/box-$language.txt
    rm -f "$report" "$run/box-release"
    (
      export DISPLAY=$xdisplay LC_ALL=$language.UTF-8
      cd "$dir" && exec timeout 90 "$wine" "$run/message_box.exe" --wait-for "$(winpath "$run/box-release")" \
        "$(winpath "$report")" "$(winpath "$dir/scythorn.exe")"
    ) >"$run/box.log" 2>&1 &
    local helper=$!
    for _ in $(seq 600); do [ -s "$report" ] || ! kill -0 "$helper" 2>/dev/null && break; sleep 0.1; done
    if [ -n "$shot" ] && [ "$language" = en_US ] && [ -s "$report" ]; then
      sleep 1
      DISPLAY=$xdisplay import -window root "$shot" && echo "alone: picture of the box in $shot"
    fi
    touch "$run/box-release"
    wait "$helper" || bad+=("$language: the helper failed: $(cat "$run/box.log")")
    first="scythorn.exe cannot start: the files it needs are not beside it"
    [ $language = en_US ] || first="scythorn.exe kann nicht gestartet werden: Die Dateien, die es braucht, liegen nicht daneben"
    grep -qx 'title: Scythorn' "$report" && grep -qF "text: $first" "$report" &&
      grep -qF "(missing: scythorn-program.dll)" "$report" && grep -qF "(es fehlen: scythorn-program.dll)" "$report" &&
      grep -qx 'status: 2' "$report" || bad+=("$language: $(cat "$report" 2>/dev/null || echo 'no report')")
  done
  stop_x
  [ "$(ls "$dir")" = "$(printf 'scythorn.com\nscythorn.exe')" ] || bad+=("files were written beside it: $(ls "$dir")")
  if [ ${#bad[@]} -gt 0 ]; then
    printf 'alone: %s\n' "${bad[@]}" >&2
    return 1
  fi
  echo "alone: scythorn.exe and scythorn.com without their DLLs say to unpack the zip (a box, in English" \
    "and German first; through a pipe on stderr), status 2; without Qt6Core.dll it names that"
}

# scythorn.com in Wine's own console (wineconsole on a virtual X server), typed as a user
# types it; what the console shows is read back from the console itself, not from a pipe.
console_check() {
  local zip=$1 dir=$run/console target=$run/console-target top dump
  mkdir -p "$dir" "$target"
  unzip -q "$zip" -d "$dir"
  top=$(find "$dir" -mindepth 1 -maxdepth 1 -type d)
  python3 "$repo/scripts/windows-data.py" "$top" "$(winpath "$target")" 1 "Aufräumen"
  touch -d '-5 hours' "$target/old.txt"
  touch -d '-10 minutes' "$target/fresh.txt"
  x86_64-w64-mingw32-g++-posix -std=c++20 -municode -O2 -static \
    "$repo/tests/windows/console_dump.cpp" -o "$run/console_dump.exe"
  dump=$(winpath "$run/console_dump.exe")
  {
    echo "@echo off"
    echo "$dump --tall"
    echo "cd /d $(winpath "$top")"
    echo "scythorn --help"
    echo "$dump $(winpath "$run/help.txt")"
    echo "cls"
    # From here on as typed at the prompt (the lines with @ are the test's own).
    echo "@echo on"
    echo "scythorn --list"
    echo "scythorn --bogus"
    echo "echo bogus: ERRORLEVEL %ERRORLEVEL%"
    echo "scythorn --run --verbose"
    echo "echo run: ERRORLEVEL %ERRORLEVEL%"
    echo "@if exist $(winpath "$target/old.txt") (echo old.txt is still there) else (echo old.txt is gone)"
    echo "@$dump $(winpath "$run/console.txt")"
  } | sed 's/$/\r/' >"$run/console.bat"
  start_x || return 1
  (
    export DISPLAY=$xdisplay
    unset WINEPATH WINEQT_PLUGIN_PATH WINEQT_QPA_PLATFORM
    cd "$run" && exec "$wine" wineconsole cmd /k "$(winpath "$run/console.bat")"
  ) >"$run/console.log" 2>&1 &
  for _ in $(seq 240); do [ -s "$run/console.txt" ] && break; sleep 0.5; done
  if [ -n "${SCYTHORN_CONSOLE_SCREENSHOT:-}" ] && [ -s "$run/console.txt" ]; then
    local window
    # Wine's console window: conhost, titled with the command it runs.
    window=$(DISPLAY=$xdisplay xdotool search --onlyvisible --name 'cmd\.exe' 2>/dev/null | head -n1 || true)
    DISPLAY=$xdisplay import -window "${window:-root}" "$SCYTHORN_CONSOLE_SCREENSHOT" &&
      echo "console: picture in $SCYTHORN_CONSOLE_SCREENSHOT"
  fi
  stop_x
  [ -s "$run/console.txt" ] ||
    { echo "console: the commands did not finish in 120 s" >&2; tail -n 20 "$run/console.log" >&2; return 1; }
  local bad=()
  grep -q -- '--dry-run' "$run/help.txt" && grep -q -- '--run' "$run/help.txt" || bad+=("no help")
  grep -q "^1 *Aufräumen" "$run/console.txt" || bad+=("--list does not show Aufräumen")
  grep -q "^Try 'scythorn --help'. Nothing was done.$" "$run/console.txt" || bad+=("--bogus says nothing")
  grep -q '^bogus: ERRORLEVEL 2$' "$run/console.txt" || bad+=("--bogus is not status 2")
  grep -q '^run: ERRORLEVEL 0$' "$run/console.txt" || bad+=("--run is not status 0")
  grep -q '^old.txt is gone$' "$run/console.txt" || bad+=("--run had not deleted old.txt when cmd went on")
  [ -e "$target/fresh.txt" ] || bad+=("--run deleted the fresh file")
  ! grep -q 'QCommandLineParser' "$run/help.txt" "$run/console.txt" || bad+=("a Qt warning")
  if [ ${#bad[@]} -gt 0 ]; then
    printf 'console: %s\n' "${bad[@]}" >&2
    sed 's/^/  | /' "$run/console.txt" >&2
    return 1
  fi
  echo "console: --help, --list (Aufräumen), --bogus (ERRORLEVEL 2), --run --verbose (waited, ERRORLEVEL 0) in wineconsole"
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
  guide_check "$top" "$version" || return 1
  command_line_check "$top" "$target" || return 1
  zip_start_check "$top" || return 1
  alone_check "$top" || return 1
  console_check "$zip" || return 1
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
