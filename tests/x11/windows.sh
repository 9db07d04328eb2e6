#!/usr/bin/env bash
# The windows on a real X server (Xvfb with openbox), driven with xdotool as a user would:
# the program runs from a prepared program folder and the checks look at the files on disk
# and the exit status. Screenshots of each step go to $SCYTHORN_SHOTS when it is set.
# Usage: tests/x11/windows.sh <build dir>
set -euo pipefail
build=$(cd "${1:?build dir}" && pwd)
shots=${SCYTHORN_SHOTS:-}
work=$(mktemp -d)
display=:$((50 + RANDOM % 40))
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT

Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display QT_QPA_PLATFORM=xcb HOME=$work/home
mkdir -p "$HOME/Desktop"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

fail() { echo "x11: FAIL: $*" >&2; exit 1; }
shot() { [ -n "$shots" ] && import -window root "$shots/$1.png" || true; }

# A data file line: text scrambled with key (XOR per byte, Windows-1252), then CR LF.
line() { python3 -c 'import sys; k=int(sys.argv[2]); sys.stdout.buffer.write(bytes(b^k for b in sys.argv[1].encode("cp1252"))+b"\r\n")' "$1" "$2"; }
job() { # folder file name target hours
    { line "$3" 22; line "$4" 25; printf '%s\r\n' "$5"; line ZeroPw 27; } >"$1/Jobs/$2"
}
program() { # a fresh program folder
    local dir=$work/$1
    mkdir -p "$dir"
    cp "$build/src/app/scythorn" "$dir/"
    echo "$dir"
}
window() { xdotool search --sync --onlyvisible --name "$1" | head -1; }
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.4; }

# 1. The marked line stays marked: a click beside the lines, then "Job löschen" deletes the
#    job the user sees marked (the third), not another.
dir=$(program marked)
mkdir -p "$dir/Ops" "$dir/Jobs" "$work/t1" "$work/t2" "$work/t3"
printf '1\r\n4\r\n59\r\nFalse\r\n' >"$dir/Ops/Option.fda"
line FRESH 29 >>"$dir/Ops/Option.fda"
job "$dir" Job1.svd Erster "$work/t1" 5
job "$dir" Job2.svd Zweiter "$work/t2" 5
job "$dir" Job3.svd "Ärger Über" "$work/t3" 5
"$dir/scythorn" &
app=$!
main=$(window 'Scythorn 2010')
sleep 2.5 # the splash
click "$main" 400 254          # Modus: Manuell
click "$main" 60 162           # the third line
click "$main" 300 222          # beside the lines
shot x11-marked-line
click "$main" 400 92           # Job löschen
shot x11-delete-question
xdotool key Return             # Yes
sleep 0.5
[ ! -e "$dir/Jobs/Job3.svd" ] || fail "the marked job was not deleted"
[ -e "$dir/Jobs/Job1.svd" ] && [ -e "$dir/Jobs/Job2.svd" ] || fail "another job was deleted"
kill "$app"; wait "$app" 2>/dev/null || true

# 2. Manual mode granted with no job (master password), then a job made: a second click on
#    "Modus: Manuell" starts no count, so nothing runs and the program stays.
dir=$(program manual)
mkdir -p "$dir/Ops" "$dir/Jobs" "$work/t4"
printf '1\r\n1\r\n3\r\nFalse\r\n' >"$dir/Ops/Option.fda"
line geheim 29 >>"$dir/Ops/Option.fda"
"$dir/scythorn" &
app=$!
main=$(window 'Scythorn 2010')
sleep 2.5
click "$main" 400 254          # Modus: Manuell
sleep 0.5
xdotool type --delay 50 geheim
xdotool key Tab space          # OK (Enter presses nothing in the prompt)
sleep 0.5
touch -d '3 hours ago' "$work/t4/old.txt"
job "$dir" Job1.svd Neu "$work/t4" 1
click "$main" 400 254          # Modus: Manuell again
xdotool key Escape             # a prompt, if one came, is cancelled
sleep 6                        # twice the countdown
kill -0 "$app" 2>/dev/null || fail "the program ended after the second switch"
[ -e "$work/t4/old.txt" ] || fail "a job ran after the second switch"
shot x11-manual-holds
kill "$app"; wait "$app" 2>/dev/null || true

# 7. A program folder that cannot be written: the flags show, a click names the folder and
#    the program ends, not set up (status 2), and leaves no options behind.
dir=$(program unwritable)
touch "$dir/Ops" # a file where the folder belongs
"$dir/scythorn" &
app=$!
first=$(window 'Scythorn 2010')
shot x11-first-run-unwritable
click "$first" 216 280         # the German flag
sleep 0.5
shot x11-unwritable-message
xdotool key Return
status=0
wait "$app" || status=$?
[ "$status" = 2 ] || fail "unwritable folder: status $status, not 2"
[ -f "$dir/Ops" ] || fail "the blocking file changed"
echo "x11: all passed"
