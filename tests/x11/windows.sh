#!/usr/bin/env bash
# The windows on a real X server (Xvfb with openbox), driven with xdotool as a user would:
# the program runs from a prepared program folder and the checks look at the files on disk
# and the exit status. Screenshots of each step go to $SCYTHORN_SHOTS when it is set.
# Usage: tests/x11/windows.sh <build dir>
set -euo pipefail
build=$(cd "${1:?build dir}" && pwd)
shots=${SCYTHORN_SHOTS:-}
work=$(mktemp -d)
pids=()
cleanup() { for p in ${app:-} "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number once it accepts clients.
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
read -r -t 20 -u "$displayfd" number || fail_early=1
exec {displayfd}>&-
[ -z "${fail_early:-}" ] || { echo "x11: FAIL: Xvfb gave no display within 20 s" >&2; exit 1; }
display=:$number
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
    cp "$build/src/app/scythorn" "$build/src/app/scythorn-desktop.so" "$dir/"
    echo "$dir"
}
window() { # every wait is bounded: a window that never comes fails the test, not hangs it
    # Searched again and again rather than with --sync: a window that closes during a search
    # (the splash) ends that search with BadWindow.
    local id="" _
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) || true
        [ -n "$id" ] && break
        sleep 0.2
    done
    [ -n "$id" ] || fail "no window '$1'"
    echo "$id"
}
ended() { # pid: sets status to its exit status once it has ended by itself within 10 s
    # Not in a command substitution: that subshell cannot wait for this shell's child, and
    # bash hands it -1 when the program was still running as the subshell began.
    for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$1" 2>/dev/null && { kill "$1"; fail "the program did not end"; }
    status=0
    wait "$1" || status=$?
}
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

# 3. The folder choice opens at the desktop (or the home folder where there is none), never
#    at the working folder: the program runs from its own folder, as after a double click, and
#    Return pressed at once in the choice must not pick that folder.
field() { # job file, line number, key: that line unscrambled
    python3 -c 'import sys; l=open(sys.argv[1],"rb").read().split(b"\r\n")[int(sys.argv[2])-1]; k=int(sys.argv[3]); print(bytes(b^k for b in l).decode("cp1252"))' "$@"
}
choose() { # program folder name, home, expected folder
    local dir home=$2
    dir=$(program "$1")
    mkdir -p "$dir/Ops" "$dir/Jobs" "$home"
    printf '1\r\n1\r\n59\r\nFalse\r\n' >"$dir/Ops/Option.fda"
    line FRESH 29 >>"$dir/Ops/Option.fda"
    (cd "$dir" && HOME=$home exec ./scythorn) &
    app=$!
    main=$(window 'Scythorn 2010')
    sleep 2.5
    click "$main" 400 254          # Modus: Manuell
    click "$main" 80 92            # Neuen Job erstellen
    sleep 0.5
    xdotool type --delay 30 Wahl
    editor=$(xdotool getactivewindow)
    click "$editor" 440 129        # the folder button
    sleep 1
    shot "x11-folder-choice-$1"
    xdotool key Return             # at once: the folder the choice opened at
    sleep 0.5
    shot "x11-folder-chosen-$1"
    click "$editor" 261 246        # Speichern
    if [ "$3" = "$home" ]; then    # the home folder itself: asked first, No preselected
        sleep 0.5
        shot "x11-home-question-$1"
        xdotool key Return         # No
        sleep 0.5
        [ ! -f "$dir/Jobs/Job1.svd" ] || fail "$1: a job on the home folder saved after No"
        click "$editor" 261 246    # Speichern again
        sleep 0.5
        xdotool key alt+j          # Ja
        sleep 0.3
    fi
    xdotool key Return             # Yes: a job without a password
    sleep 0.5
    [ -f "$dir/Jobs/Job1.svd" ] || fail "$1: no job saved after the folder choice: $(ls "$dir/Jobs")"
    local target
    target=$(field "$dir/Jobs/Job1.svd" 2 25)
    [ "$target" != "$dir" ] || fail "$1: the folder choice picked the working folder"
    [ "$target" = "$3" ] || fail "$1: the folder choice opened at '$target', not '$3'"
    kill "$app"; wait "$app" 2>/dev/null || true
}
mkdir -p "$work/home-desk/Desktop"
choose desktop "$work/home-desk" "$work/home-desk/Desktop"
choose nodesktop "$work/home-bare" "$work/home-bare"

# 4. Accented capitals in the job list: the accents above "ÄÖÜ É" are drawn, not cut off. The
#    second line (unmarked: no highlight or focus frame over it) is compared with a job named
#    without accents: only the accented one has ink in the rows above the capitals.
listline() { # program folder name, job name, target: the second list line as a plain grey map
    local dir
    dir=$(program "$1")
    mkdir -p "$dir/Ops" "$dir/Jobs"
    printf '1\r\n3\r\n59\r\nFalse\r\n' >"$dir/Ops/Option.fda"
    line FRESH 29 >>"$dir/Ops/Option.fda"
    job "$dir" Job1.svd "0 Erster" "$work/t1" 5
    job "$dir" Job2.svd "$2" "$3" 5
    "$dir/scythorn" &
    app=$!
    main=$(window 'Scythorn 2010')
    sleep 2.5
    click "$main" 400 254          # Modus: Manuell
    xdotool mousemove --window "$main" 500 20
    sleep 0.3
    import -window "$main" "$work/$1.png"
    [ -n "$shots" ] && cp "$work/$1.png" "$shots/x11-list-$1.png"
    # The second line, inside the list's frame, from its top edge to below the baseline.
    convert "$work/$1.png" -crop 300x16+12+135 +repage "$work/$1-line.png"
    [ -n "$shots" ] && cp "$work/$1-line.png" "$shots/x11-list-$1-line.png"
    convert "$work/$1-line.png" -colorspace gray -compress none "$work/$1.pgm"
    kill "$app"; wait "$app" 2>/dev/null || true
}
listline accents "ÄÖÜ Élan" "/tmp/Ärger/Über"
listline plain "AOU Elan" "/tmp/Arger/Uber"
python3 - "$work/accents.pgm" "$work/plain.pgm" <<'PY' || fail "the accents of the job list are not drawn"
import sys
def inked(path):  # rows with text in them: not one even colour
    t = open(path).read().split()
    w, h = int(t[1]), int(t[2])
    px = list(map(int, t[4:]))
    rows = [px[r * w:(r + 1) * w] for r in range(h)]
    return [r for r, row in enumerate(rows) if max(row) - min(row) > 60]
accents, plain = inked(sys.argv[1]), inked(sys.argv[2])
if not plain:
    sys.exit("no text in the plain line")
top = min(plain)  # the top of the capitals
above = [r for r in accents if r < top]
print("x11: capitals from row", top, "- accent rows", above)
sys.exit(0 if above else 1)
PY

# 5. The English windows: the main window in manual mode with jobs and the delete question
#    naming the marked job; No keeps it.
dir=$(program english)
mkdir -p "$dir/Ops" "$dir/Jobs" "$work/t5" "$work/t6"
printf '2\r\n3\r\n59\r\nFalse\r\n' >"$dir/Ops/Option.fda"
line FRESH 29 >>"$dir/Ops/Option.fda"
job "$dir" Job1.svd "Old downloads" "$work/t5" 24
job "$dir" Job2.svd "Scratch files" "$work/t6" 2
"$dir/scythorn" &
app=$!
main=$(window 'Scythorn 2010')
sleep 2.5
click "$main" 400 254          # Modus: Manuell
shot x11-main-manual-en
click "$main" 60 144           # the second line
click "$main" 400 92           # Job delete
shot x11-delete-question-en
xdotool key Escape             # No
sleep 0.5
[ -e "$dir/Jobs/Job2.svd" ] || fail "the job was deleted after No"
kill "$app"; wait "$app" 2>/dev/null || true

# 7. A program folder that cannot be written: the flags show, a click names the folder and
#    the program ends, not set up (status 2), and leaves no options behind.
unwritable() { # program folder name, flag x, screenshot suffix
    local dir status
    dir=$(program "$1")
    touch "$dir/Ops" # a file where the folder belongs
    "$dir/scythorn" &
    app=$!
    first=$(window 'Scythorn 2010')
    [ -n "$3" ] || shot x11-first-run-unwritable
    click "$first" "$2" 280        # a flag
    sleep 0.5
    shot "x11-unwritable-message$3"
    xdotool key Return
    ended "$app"
    [ "$status" = 2 ] || fail "$1: status $status, not 2"
    [ -f "$dir/Ops" ] || fail "$1: the blocking file changed"
}
unwritable unwritable 216 ""   # German
unwritable unwritable-en 376 -en

# 6. A lock that can be neither taken nor checked (a folder planted in its place): on a
#    desktop the user is told, in the stored language, and the program ends with status 3
#    having done nothing.
badlock() { # program folder name, language, screenshot suffix
    local dir status
    dir=$(program "$1")
    mkdir -p "$dir/Ops/.scythorn.lock/planted" "$dir/Jobs" "$work/$1-target"
    printf '%s\r\n1\r\n1\r\nFalse\r\n' "$2" >"$dir/Ops/Option.fda"
    line FRESH 29 >>"$dir/Ops/Option.fda"
    touch -d '3 hours ago' "$work/$1-target/old.txt"
    job "$dir" Job1.svd Alt "$work/$1-target" 1
    mkdir -p "$work/$1-before"
    cp -r "$dir/Ops" "$dir/Jobs" "$work/$1-before/"
    "$dir/scythorn" 2>"$work/$1.err" &
    app=$!
    window '^Scythorn$' >/dev/null
    sleep 0.5
    shot "x11-lock-unusable$3"
    xdotool key Return
    ended "$app"
    [ "$status" = 3 ] || fail "$1: status $status, not 3"
    grep -q "^Scythorn: cannot take or check the lock " "$work/$1.err" || fail "$1: no stderr line"
    [ -e "$work/$1-target/old.txt" ] || fail "$1: a file was deleted"
    [ -d "$dir/Ops/.scythorn.lock/planted" ] || fail "$1: the planted folder changed"
    diff -r "$work/$1-before/Ops" "$dir/Ops" >/dev/null && diff -r "$work/$1-before/Jobs" "$dir/Jobs" >/dev/null ||
        fail "$1: something was written"
}
badlock badlock 1 ""     # German
badlock badlock-en 2 -en
# 8. The menu entry, as --install-desktop-entry writes it, opens manual mode: the master
#    password first, then no countdown and no run; Cancel (Escape) ends the program with
#    status 0 and nothing run.
menu() { # program folder name, language, screenshot suffix
    local dir status name=$1 suffix=$3
    dir=$(program "$1")
    mkdir -p "$dir/Ops" "$dir/Jobs" "$work/$1-target"
    printf '%s\r\n2\r\n2\r\nFalse\r\n' "$2" >"$dir/Ops/Option.fda"
    line geheim 29 >>"$dir/Ops/Option.fda"
    touch -d '3 hours ago' "$work/$1-target/old.txt"
    job "$dir" Job1.svd Alt "$work/$1-target" 1
    XDG_DATA_HOME="$work/$1-data" "$dir/scythorn" --install-desktop-entry >/dev/null
    local exec
    exec=$(sed -n 's/^Exec=//p' "$work/$1-data/applications/scythorn.desktop")
    [ "$exec" = "\"$dir/scythorn\" --manual" ] || fail "$1: the entry starts '$exec'"
    eval "set -- $exec" # the test's folders have plain names: no desktop escapes in them
    "$@" &
    app=$!
    main=$(window 'Scythorn 2010')
    sleep 3.5                      # the splash, then the prompt
    shot "x11-manual-start-prompt$suffix"
    xdotool type --delay 50 geheim
    xdotool key Tab space          # OK
    sleep 5                        # more than twice the countdown
    kill -0 "$app" 2>/dev/null || fail "$name: the program ended in manual mode"
    [ -e "$work/$name-target/old.txt" ] || fail "$name: a job ran in manual mode"
    shot "x11-manual-start$suffix"
    kill "$app"; wait "$app" 2>/dev/null || true
    "$@" &
    app=$!
    window 'Scythorn 2010' >/dev/null
    sleep 3.5
    xdotool key Escape             # Cancel
    ended "$app"
    [ "$status" = 0 ] || fail "$name: status $status after Cancel, not 0"
    [ -e "$work/$name-target/old.txt" ] || fail "$name: a job ran after Cancel"
    [ ! -e "$dir/Ops/Scythorn.log" ] || fail "$name: a run was recorded after Cancel"
}
menu menu 1 ""     # German
menu menu-en 2 -en

# 11. Enter presses the focused button, never from a text field: in the master password prompt
#     of the menu start, Return with the password typed in the box presses nothing (Escape
#     then cancels it, so the program ends having run nothing); typed again, Tab to OK and
#     Return grants manual mode.
enter_key() { # program folder name, language, screenshot suffix
    local dir status name=$1 suffix=$3
    dir=$(program "$1")
    mkdir -p "$dir/Ops" "$dir/Jobs" "$work/$1-target"
    printf '%s\r\n2\r\n2\r\nFalse\r\n' "$2" >"$dir/Ops/Option.fda"
    line geheim 29 >>"$dir/Ops/Option.fda"
    touch -d '3 hours ago' "$work/$1-target/old.txt"
    job "$dir" Job1.svd Alt "$work/$1-target" 1
    "$dir/scythorn" --manual &
    app=$!
    window 'Scythorn 2010' >/dev/null
    sleep 3.5
    xdotool type --delay 50 geheim
    xdotool key Return             # in the box: nothing is pressed
    sleep 1
    shot "x11-enter-in-box$suffix"
    kill -0 "$app" 2>/dev/null || fail "$name: Return in the password box ended the program"
    xdotool key Escape             # the prompt is still there: Cancel
    ended "$app"
    [ "$status" = 0 ] || fail "$name: status $status after Return in the box and Escape, not 0"
    [ ! -e "$dir/Ops/Scythorn.log" ] || fail "$name: a run was recorded"
    "$dir/scythorn" --manual &
    app=$!
    window 'Scythorn 2010' >/dev/null
    sleep 3.5
    xdotool type --delay 50 geheim
    xdotool key Tab Return         # OK has the focus: Return presses it
    sleep 3
    kill -0 "$app" 2>/dev/null || fail "$name: Return on OK did not grant manual mode"
    [ -e "$work/$name-target/old.txt" ] || fail "$name: a job ran in manual mode"
    shot "x11-enter-on-ok$suffix"
    kill "$app"; wait "$app" 2>/dev/null || true
}
enter_key enter 1 ""     # German
enter_key enter-en 2 -en

# 9. F1 opens the help in the program's language: over the master password prompt (which
#    stays and still takes the password once the help is closed) and over the main window.
#    The start also hands Qt one of its own arguments, which a window start takes.
help() { # program folder name, language, help title, screenshot suffix
    local dir status name=$1 title=$3 suffix=$4
    dir=$(program "$1")
    mkdir -p "$dir/Ops" "$dir/Jobs" "$work/$1-target"
    printf '%s\r\n2\r\n2\r\nFalse\r\n' "$2" >"$dir/Ops/Option.fda"
    line geheim 29 >>"$dir/Ops/Option.fda"
    touch -d '3 hours ago' "$work/$1-target/old.txt"
    job "$dir" Job1.svd Alt "$work/$1-target" 1
    "$dir/scythorn" --manual -style Fusion 2>"$work/$1.err" &
    app=$!
    window 'Scythorn 2010' >/dev/null
    sleep 3.5                      # the splash, then the prompt
    xdotool key F1
    local help
    help=$(window "$title")
    sleep 0.5
    shot "x11-help-prompt$suffix"
    xdotool windowactivate --sync "$help" key Escape
    sleep 0.5
    xdotool search --onlyvisible --name "$title" >/dev/null 2>&1 && fail "$name: the help stayed after Escape"
    xdotool type --delay 50 geheim
    xdotool key Tab space          # OK
    sleep 1
    kill -0 "$app" 2>/dev/null || fail "$name: the prompt did not take the password after the help"
    main=$(window 'Scythorn 2010')
    xdotool windowactivate --sync "$main" key F1
    help=$(window "$title")
    sleep 0.5
    shot "x11-help-main$suffix"
    [ -e "$work/$name-target/old.txt" ] || fail "$name: a job ran in manual mode"
    grep -q "Unknown option" "$work/$name.err" && fail "$name: -style was refused"
    kill "$app"; wait "$app" 2>/dev/null || true
}
help help 1 'Scythorn – Hilfe' ""     # German
help help-en 2 'Scythorn – Help' -en

# 10. After an unattended run that skipped a job (the countdown's in German, --run in English),
#     the start in manual mode says so and offers the history; Yes opens it on the run, whose
#     skipped job is one line with its reason; the window grows; the link below the mode button
#     opens the history again.
lastrun() { # program folder name, language, screenshot suffix, question title
    local dir status name=$1 suffix=$3 history second w h w2 h2
    dir=$(program "$1")
    mkdir -p "$dir/Ops" "$dir/Jobs" "$work/$1-target"
    printf '%s\r\n3\r\n1\r\nFalse\r\n' "$2" >"$dir/Ops/Option.fda"
    line FRESH 29 >>"$dir/Ops/Option.fda"
    touch -d '3 hours ago' "$work/$1-target/old.txt"
    job "$dir" Job1.svd Alt "$work/$1-target" 1
    job "$dir" Job2.svd Fotos "$work/$1-gone" 1
    if [ "$2" = 1 ]; then
        "$dir/scythorn" 2>/dev/null &
        app=$!
        ended "$app"
    else
        status=0
        "$dir/scythorn" --run 2>/dev/null || status=$?
    fi
    [ "$status" = 1 ] || fail "$name: the unattended run ended with $status, not 1"
    [ ! -e "$work/$name-target/old.txt" ] || fail "$name: the unattended run deleted nothing"
    "$dir/scythorn" --manual &
    app=$!
    main=$(window 'Scythorn 2010')
    window "$4" >/dev/null
    sleep 0.5
    shot "x11-last-run-question$suffix"
    xdotool key Return             # Yes (focused)
    for _ in $(seq 50); do
        history=$(xdotool search --onlyvisible --name 'Scythorn 2010' | grep -vx "$main" | tail -1) || true
        [ -n "$history" ] && break
        sleep 0.2
    done
    [ -n "$history" ] || fail "$name: Yes did not open the history"
    sleep 0.5
    xdotool mousemove --window "$history" 200 54 click 1 # the newest run
    sleep 0.3
    xdotool key Right              # opens it: its skipped job, its file
    sleep 0.5
    shot "x11-history-skipped$suffix"
    eval "$(xdotool getwindowgeometry --shell "$history")"
    w=$WIDTH h=$HEIGHT
    xdotool windowsize "$history" $((w + 260)) $((h + 120))
    sleep 0.8
    eval "$(xdotool getwindowgeometry --shell "$history")"
    w2=$WIDTH h2=$HEIGHT
    [ "$w2" -gt "$w" ] && [ "$h2" -gt "$h" ] || fail "$name: the history did not grow (${w}x$h -> ${w2}x$h2)"
    shot "x11-history-larger$suffix"
    xdotool key Escape
    sleep 0.5
    shot "x11-main-history-link$suffix"
    click "$main" 615 277          # the history link below "Modus: Automatik"
    second=""
    for _ in $(seq 50); do
        second=$(xdotool search --onlyvisible --name 'Scythorn 2010' | grep -vx "$main" | tail -1) || true
        [ -n "$second" ] && break
        sleep 0.2
    done
    [ -n "$second" ] || fail "$name: the link did not open the history"
    xdotool key Escape
    sleep 0.3
    kill "$app"; wait "$app" 2>/dev/null || true
}
lastrun lastrun 1 "" "Letzter Lauf nicht vollständig"
lastrun lastrun-en 2 -en "Last run not complete"

echo "x11: all passed"
