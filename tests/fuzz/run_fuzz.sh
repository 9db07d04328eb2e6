#!/usr/bin/env bash
# Builds the fuzz target with clang (its own build folder) and runs it for a bounded time.
# Usage: run_fuzz.sh <source dir> <build dir> <seconds>. Exit 77: skipped (no clang or
# libFuzzer), with the reason printed; non-zero otherwise: a crash, a hang or a broken property.
set -euo pipefail
src=$1
build=$2
seconds=${3:-60}

for tool in clang clang++; do
  if ! command -v "$tool" >/dev/null; then
    echo "fuzz: skipped: $tool is not installed (scripts/deps.sh installs it)"
    exit 77
  fi
done
if ! echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
  clang++ -x c++ -fsanitize=fuzzer -o /dev/null - 2>/dev/null; then
  echo "fuzz: skipped: clang has no libFuzzer here (libclang-rt-dev)"
  exit 77
fi

# New inputs go to a scratch corpus; the seeds in the repository stay as they are.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The build's output is kept quiet, but shown when the build fails.
if ! { cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
         -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DSCYTHORN_FUZZ=ON \
         -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" &&
       cmake --build "$build" --target fuzz_datafiles -j2; } >"$work/build.log" 2>&1; then
  tail -n 80 "$work/build.log"
  echo "fuzz: the fuzz target did not build (the end of its build log is above)"
  exit 1
fi
export ASAN_OPTIONS=detect_leaks=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export QT_QPA_PLATFORM=offscreen
cd "$work"
"$build/tests/fuzz/fuzz_datafiles" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=70000 -print_final_stats=1 "$work" "$src/tests/fuzz/corpus" 2>"$work/log" || {
  status=$?
  tail -n 60 "$work/log"
  exit "$status"
}
# The figures worth keeping: runs, speed and coverage at the end.
grep -E '^(#[0-9]+\s+DONE|Done [0-9]+ runs|stat::number_of_executed_units|stat::average_exec_per_sec)' "$work/log"
