#!/usr/bin/env bash
# Trash clients nobody here wrote read what the engine moved to the trash and restore it:
# gio (GLib; trash:// needs gvfs and a D-Bus session) and trash-cli. Each lists every file
# with its original path and puts it back where it was, byte for byte with its last change.
# Usage: clients.sh <trash_job>. Exit 77 (skipped) when neither client is installed.
# Everything happens in a throwaway HOME and XDG_DATA_HOME; the user's trash is not touched.
set -uo pipefail

if [ "${1:-}" = "--gio-inside" ]; then
  # Run inside a D-Bus session of its own: list and restore with gio (which shows names as
  # they are only in a UTF-8 locale).
  export LC_ALL=C.UTF-8
  folder=$2
  shift 2
  status=0
  # gio shows a path's bytes outside ASCII as \xhh; and GLib 2.74 restores such a file under
  # that shown form. Whether this gio does so with a file it trashed itself decides whether
  # the same with ours is its fault or ours.
  shown() {
    local LC_ALL=C s=$1 out= i c h
    for ((i = 0; i < ${#s}; i++)); do
      c=${s:i:1}
      if [[ $c == [\ -~] ]]; then out+=$c; else printf -v h '%02x' "'$c"; out+="\\x${h: -2}"; fi
    done
    printf '%s\n' "$out"
  }
  control=$(dirname "$folder")/control
  mkdir -p "$control"
  echo control >"$control/Grüße-control.dat"
  gio trash "$control/Grüße-control.dat"
  curi=$(gio trash --list | grep -F 'control.dat' | cut -f1)
  gio trash --restore "$curi" 2>/dev/null
  gio_own_ok=0
  [ -e "$control/Grüße-control.dat" ] && gio_own_ok=1
  listing=$(gio trash --list) || { echo "FAIL: gio trash --list failed"; exit 1; }
  for name in "$@"; do
    path=$(shown "$folder/$name")
    line=$(printf '%s\n' "$listing" | grep -F -- "$(printf '\t%s' "$path")" || true)
    if [ -z "$line" ]; then
      echo "FAIL: gio trash --list does not show $path"
      printf '%s\n' "$listing"
      status=1
      continue
    fi
    uri=${line%%$'\t'*}
    gio trash --restore "$uri" || { echo "FAIL: gio trash --restore $uri"; status=1; }
    if [ ! -e "$folder/$name" ] && [ -e "$path" ] && [ "$path" != "$folder/$name" ] && [ $gio_own_ok = 0 ]; then
      echo "SKIP gio --restore of $name: this gio restores it as $path, as it does with a file it trashed itself"
      mv -- "$path" "$folder/$name" # the same file (a rename): its bytes and times are still checked
    fi
  done
  exit $status
fi

driver=$1
if [ "$driver" = "--topdir-inside" ]; then
  # In a mount namespace of its own: a tmpfs at $work/mnt holds the job's folder.
  driver=$2 work=$3
  shift 3
  names=("$@")
  mkdir -p "$work/mnt"
  mount -t tmpfs -o size=16m,mode=0755 none "$work/mnt" || exit 77
  folder=$work/mnt/job/sub
  fail=0
  mkdir -p "$folder"
  old=$(($(date +%s) - 100 * 3600))
  for n in "${names[@]}"; do
    head -c 100 /dev/urandom >"$folder/$n"
    touch -m -d "@$old.5" "$folder/$n"
  done
  before=$(cd "$folder" && for n in "${names[@]}"; do printf '%s %s\n' "$(sha256sum <"$n")" "$(stat -c %y "$n")"; done)
  out=$("$driver" "$folder" 24) || { echo "FAIL: trash_job: $out"; exit 1; }
  trash=$work/mnt/.Trash-$(id -u)
  printf '%s\n' "$out" | grep -qxF -- "$(printf 'trash\t%s' "$trash")" || { echo "FAIL: not in $trash: $out"; exit 1; }
  grep -qxF 'Path=job/sub/plain.log' "$trash/info/plain.log.trashinfo" || { echo "FAIL: no relative path"; fail=1; }
  listing=$(trash-list 2>&1)
  for n in "${names[@]}"; do
    printf '%s\n' "$listing" | grep -qF -- " $folder/$n" || { echo "FAIL: trash-list does not show $folder/$n"; fail=1; }
    printf '0\n' | trash-restore "$folder/$n" >/dev/null 2>&1 || { echo "FAIL: trash-restore $folder/$n"; fail=1; }
  done
  after=$(cd "$folder" && for n in "${names[@]}"; do printf '%s %s\n' "$(sha256sum <"$n")" "$(stat -c %y "$n")"; done)
  [ "$before" = "$after" ] || { echo "FAIL: not restored as it was"; diff <(echo "$before") <(echo "$after"); fail=1; }
  [ -z "$(ls -A "$trash/files")" ] || { echo "FAIL: files left in $trash"; fail=1; }
  exit $fail
fi
have_gio=0
if command -v gio >/dev/null && command -v dbus-run-session >/dev/null &&
  { [ -x /usr/libexec/gvfsd-trash ] || [ -x /usr/lib/gvfs/gvfsd-trash ]; }; then
  have_gio=1
fi
have_cli=0
if command -v trash-list >/dev/null && command -v trash-restore >/dev/null; then
  have_cli=1
fi
if [ $have_gio = 0 ] && [ $have_cli = 0 ]; then
  echo "SKIP: no trash client (gio with gvfs and dbus, or trash-cli)"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
bad() {
  echo "FAIL: $*"
  fail=1
}

# Names a trash must escape or keep as they are.
names=("plain.log" "with blank.txt" "Grüße-日本.dat" "per%cent #1?.bin" "paren(1)&'q'=[x].txt")
old=$(($(date +%s) - 100 * 3600))

# make_files <folder> <fingerprints>: the old files (random bytes), one young file, and
# each old file's checksum and last change (to the nanosecond) as they were.
make_files() {
  mkdir -p "$1"
  for n in "${names[@]}"; do
    head -c $((RANDOM % 4000 + 1)) /dev/urandom >"$1/$n"
    touch -m -d "@$old.123456789" "$1/$n"
  done
  echo young >"$1/young.txt"
  fingerprints "$1" >"$2"
}
fingerprints() {
  for n in "${names[@]}"; do
    printf '%s %s %s\n' "$(sha256sum <"$1/$n" | cut -d' ' -f1)" "$(stat -c %y "$1/$n")" "$n"
  done
}

# trash_them <folder> <trash>: the engine moves the old files; they must be gone, the young
# one stay, and each be in the trash.
trash_them() {
  local out
  out=$("$driver" "$1" 24) || bad "trash_job failed: $out"
  for n in "${names[@]}"; do
    [ -e "$1/$n" ] && bad "$1/$n is still there"
    printf '%s\n' "$out" | grep -qF -- "$(printf 'trashed\t%s\t' "$n")" || bad "$n not reported as trashed"
  done
  [ -e "$1/young.txt" ] || bad "the young file went too"
  printf '%s\n' "$out" | grep -qxF -- "$(printf 'trash\t%s' "$2")" || bad "not in the trash $2: $out"
  [ "$(find "$2/files" -mindepth 1 | wc -l)" = "${#names[@]}" ] || bad "the trash $2 does not hold ${#names[@]} files"
}

# restored <folder> <fingerprints> <trash> <client>: everything back as it was, the trash empty.
restored() {
  if ! diff <(fingerprints "$1" 2>&1) "$2" >/dev/null; then
    bad "$4: not restored byte for byte with its times:"
    diff <(fingerprints "$1" 2>&1) "$2"
  fi
  [ -z "$(ls -A "$3/files")" ] || bad "$4: files left in $3/files"
  [ -z "$(ls -A "$3/info")" ] || bad "$4: info left in $3/info"
}

use_home() {
  export HOME=$work/$1 XDG_DATA_HOME=$work/$1/.local/share
  mkdir -p "$HOME"
  cd "$HOME" || exit 1
}

if [ $have_gio = 1 ]; then
  use_home gio
  folder=$work/gio/job
  make_files "$folder" "$work/gio.sums"
  trash_them "$folder" "$XDG_DATA_HOME/Trash"
  LC_ALL=C.UTF-8 dbus-run-session -- "$0" --gio-inside "$folder" "${names[@]}" 2>"$work/gio.err" || {
    bad "gio could not list or restore"
    cat "$work/gio.err"
  }
  restored "$folder" "$work/gio.sums" "$XDG_DATA_HOME/Trash" gio
  echo "gio $(gio version): checked listing and restoring ${#names[@]} files"
else
  echo "SKIP gio: not installed (libglib2.0-bin, gvfs, dbus)"
fi

if [ $have_cli = 1 ]; then
  use_home cli
  folder=$work/cli/job
  make_files "$folder" "$work/cli.sums"
  trash_them "$folder" "$XDG_DATA_HOME/Trash"
  listing=$(trash-list 2>&1)
  today=$(date +%F)
  for n in "${names[@]}"; do
    printf '%s\n' "$listing" | grep -qE "^$today [0-9:]{8} " || bad "trash-list shows no deletion date of today"
    printf '%s\n' "$listing" | grep -qF -- " $folder/$n" || bad "trash-list does not show $folder/$n"
  done
  for n in "${names[@]}"; do
    # trash-restore lists what was trashed from that path and asks which: the one, 0.
    printf '0\n' | trash-restore "$folder/$n" >"$work/restore.out" 2>&1 || {
      bad "trash-restore $folder/$n failed"
      cat "$work/restore.out"
    }
  done
  restored "$folder" "$work/cli.sums" "$XDG_DATA_HOME/Trash" trash-cli
  echo "trash-cli $(trash-list --version 2>/dev/null | awk '{print $NF}'): checked listing and restoring ${#names[@]} files"

  # Another file system (a tmpfs of our own, as root): the trash at its top, whose info files
  # name the path from there; trash-cli finds it through the mount table. (gio's trash://
  # shows only the mounts gvfs shows a user, not one under /tmp.)
  if [ "$(id -u)" = 0 ] && command -v unshare >/dev/null; then
    use_home topdir
    if unshare -m "$0" --topdir-inside "$driver" "$work" "${names[@]}"; then
      echo "trash-cli: checked the trash of another file system"
    else
      status=$?
      if [ $status = 77 ]; then
        echo "SKIP trash-cli on another file system: cannot mount a tmpfs here"
      else
        bad "trash-cli on another file system"
      fi
    fi
  else
    echo "SKIP trash-cli on another file system: needs root to mount a tmpfs"
  fi
else
  echo "SKIP trash-cli: not installed"
fi

exit $fail
