#!/usr/bin/env bash
# Runs packaging/ansible/site.yml against this machine (connection: local) in a throwaway
# home, with an archive made of the built program: the first run changes and imports, the
# program then lists the imported jobs and runs them; a second run changes nothing; a jobs
# file with one job changed changes exactly that job's file. Exit 77: skipped.
# verify_ansible.sh <source folder> <program file> [<windows' library>]
set -u
src="$1"
program="$2"
library="${3:-}"
command -v ansible-playbook >/dev/null ||
  { echo "ansible-playbook not available (Debian: ansible-core, scripts/deps.sh)"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

home="$tmp/home"
mkdir -p "$home" "$tmp/pack/scythorn" "$tmp/data/logs" "$tmp/data/cache"
cp "$program" "$tmp/pack/scythorn/"
[ -n "$library" ] && cp "$library" "$tmp/pack/scythorn/"
tar -czf "$tmp/scythorn.tar.gz" -C "$tmp/pack" scythorn

# Files past and within the thresholds: 30 h old in logs (24 h), 3 h old in cache (2 h).
touch -d '30 hours ago' "$tmp/data/logs/old.log"
touch "$tmp/data/logs/new.log"
touch -d '3 hours ago' "$tmp/data/cache/old.tmp"
touch "$tmp/data/cache/new.tmp"

write_jobs() { # $1: the cache job's hours
  cat >"$tmp/jobs.ini" <<JOBS
[options]
language = en
countdown = 5

[job]
name = Logs
folder = $tmp/data/logs
hours = 24

[job]
name = Cache
folder = $tmp/data/cache
hours = $1
JOBS
}

play() {
  HOME="$home" ANSIBLE_LOCAL_TEMP="$tmp/ansible-tmp" ANSIBLE_NOCOLOR=1 ANSIBLE_RETRY_FILES_ENABLED=0 \
    ansible-playbook -i localhost, -c local "$src/packaging/ansible/site.yml" \
    -e "scythorn_archive=$tmp/scythorn.tar.gz" -e "scythorn_jobs_file=$tmp/jobs.ini" \
    -e scythorn_timer_enabled=false -e 'ansible_python_interpreter=/usr/bin/python3' >"$tmp/play.log" 2>&1
  local status=$?
  cat "$tmp/play.log"
  [ $status -eq 0 ] || fail "ansible-playbook ended with $status"
}
changed() { sed -n 's/.*localhost *: .*changed=\([0-9]*\).*/\1/p' "$tmp/play.log"; }

folder="$home/scythorn"
write_jobs 2
play
[ "$(changed)" -gt 0 ] || fail "the first run reported no change"
grep -qF '"added\t1\tLogs"' "$tmp/play.log" && grep -qF '"added\t2\tCache"' "$tmp/play.log" ||
  fail "the first run did not show the import's lines"
[ -x "$folder/scythorn" ] || fail "the program is not in $folder"
grep -qx "ExecStart=\"$folder/scythorn\" --run" "$home/.config/systemd/user/scythorn.service" ||
  fail "the service does not start $folder/scythorn --run"
grep -qx 'OnCalendar=hourly' "$home/.config/systemd/user/scythorn.timer" || fail "the timer's schedule"

list=$("$folder/scythorn" --list) || fail "--list ended with $?"
expected=$(printf '1\tLogs\t%s\t24\topen\tdelete\n2\tCache\t%s\t2\topen\tdelete' "$tmp/data/logs" "$tmp/data/cache")
[ "$list" = "$expected" ] || fail "--list shows: $list"
"$folder/scythorn" --run || fail "--run ended with $?"
[ ! -e "$tmp/data/logs/old.log" ] && [ -e "$tmp/data/logs/new.log" ] &&
  [ ! -e "$tmp/data/cache/old.tmp" ] && [ -e "$tmp/data/cache/new.tmp" ] || fail "the run deleted the wrong files"

# Again, unchanged: idempotent.
job1=$(od -c "$folder/Jobs/Job1.svd")
job2=$(od -c "$folder/Jobs/Job2.svd")
play
[ "$(changed)" = 0 ] || fail "the second run reported a change"

# One job changed in the file: exactly its file changes.
write_jobs 6
play
# Two changes: the jobs file copied, and the import, which says what it changed.
[ "$(changed)" = 2 ] || fail "the third run should change the jobs file and the import"
grep -qF '"changed\t2\tCache\thours"' "$tmp/play.log" || fail "the import's line for the changed job"
[ "$(od -c "$folder/Jobs/Job1.svd")" = "$job1" ] || fail "Job1.svd changed"
[ "$(od -c "$folder/Jobs/Job2.svd")" != "$job2" ] || fail "Job2.svd did not change"
"$folder/scythorn" --list | grep -q "^2	Cache	.*	6	open	delete$" || fail "the changed job"
echo "ansible role: OK"
