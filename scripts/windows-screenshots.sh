#!/usr/bin/env bash
# Pictures of the Windows program on a real (virtual) X server through Wine's own window
# driver: the first-run window, the splash, the main window, the job editor and the folder
# dialog, into docs/screenshots/windows-*.png. Needs the zip from scripts/windows.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
SCYTHORN_WINDOWS=1 ./scripts/deps.sh
build=${SCYTHORN_WINDOWS_BUILD_DIR:-build/windows}
zip=$(ls "$build"/scythorn-*-win64.zip 2>/dev/null | head -n1)
[ -n "$zip" ] || { echo "screenshots: run scripts/windows.sh first" >&2; exit 1; }
out=$repo/docs/screenshots

wine=""
for w in /usr/lib/wine/wine64 /usr/bin/wine64 /usr/bin/wine; do
  if [ -x "$w" ]; then wine=$w; break; fi
done
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)

run=$(mktemp -d "${TMPDIR:-/tmp}/scythorn-shots.XXXXXX")
export WINEPREFIX=$run/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WAYLAND_DISPLAY
display=:$((70 + RANDOM % 200))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
pids=()
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$run"
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)
mkdir -p "$WINEPREFIX"
"$wine" cmd /c exit 0 >/dev/null 2>&1 || true
# Wine has no Segoe UI or Arial, which Windows' dialogs and Qt ask for; its own Tahoma (a
# face Windows ships too) stands in, instead of whatever serif face the system finds.
for face in "Segoe UI" "Arial" "MS Shell Dlg" "MS Shell Dlg 2" "Microsoft Sans Serif"; do
  "$wine" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /t REG_SZ /d Tahoma /f \
    >/dev/null 2>&1
done

unzip -q "$zip" -d "$run/app"
top=$(find "$run/app" -mindepth 1 -maxdepth 1 -type d)

shot() { sleep "${2:-1.5}"; import -window root "$out/windows-$1.png"; echo "screenshots: windows-$1.png"; }
# The window with this exact title, once it is shown.
window() { xdotool search --sync --onlyvisible --name "^$1\$" | head -n1; }
# Wine takes a click only on the active window, and only with a pause between press and release.
click() {
  xdotool windowactivate --sync "$1" 2>/dev/null || true
  xdotool mousemove --window "$1" "$2" "$3" sleep 0.3 mousedown 1 sleep 0.15 mouseup 1
}

# First start: the language choice.
(cd "$top" && "$wine" scythorn.exe >/dev/null 2>&1) &
pids+=($!)
first=$(window "Scythorn 2010 - Version [0-9.]*")
shot first-run

# The German flag: the splash, then the main window counting down.
size=$(xdotool getwindowgeometry "$first" | sed -n 's/ *Geometry: //p')
click "$first" $((${size%x*} * 217 / 570)) $((${size#*x} * 310 / 380))
shot splash 0.8
sleep 2.5
shot main 0.5

# No job yet and no master password: the main window is in manual mode. "Neuen Job erstellen"
# opens the editor; its folder button opens the system's own folder dialog. Positions are the
# controls' centres at 96 dpi.
main=$(xdotool getactivewindow)
click "$main" 80 92
sleep 2
editor=$(xdotool getactivewindow)
[ "$editor" != "$main" ] || { echo "screenshots: the editor did not open" >&2; exit 1; }
shot editor 0.5
click "$editor" 440 129
sleep 3
[ "$(xdotool getactivewindow)" != "$editor" ] || { echo "screenshots: no folder dialog" >&2; exit 1; }
shot folder-dialog 0.5
