#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time
# (FUZZ_SECONDS, default 30) from its seed corpus in tests/fuzz/corpus/NAME.
# Any crash or sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${FUZZ_SECONDS:-30}
# A time-out per input far above the slowest seed, so that only a hang ends
# the run: fuzz_hex's near_end.hex (a full image's records for each of
# three processors) takes about 0.1 s alone, and up to 2.4 s on a machine
# loaded three times over.
timeout=60
dir=build-fuzz
CXX=clang++ cmake -S . -B "$dir" -DBUILD_FUZZERS=ON -DBUILD_GUI=OFF \
  -DBUILD_TESTS=OFF -DBUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j "$(nproc)"
shopt -s nullglob
root=$PWD
for bin in "$dir"/tests/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin")
  work=$(mktemp -d)
  seeds=tests/fuzz/corpus/${name#fuzz_}
  [ -d "$seeds" ] && cp -r "$seeds"/. "$work"/
  echo "== $name for ${secs}s"
  rc=0
  ( cd "$work" && "$root/$bin" -max_total_time="$secs" -timeout="$timeout" -rss_limit_mb=2048 \
      -print_final_stats=1 . ) > "$work.log" 2>&1 || rc=$?
  if [ "$rc" -ne 0 ]; then
    cat "$work.log"
    echo "$name failed (exit $rc)"
    rm -rf "$work" "$work.log"
    exit 1
  fi
  tail -n 12 "$work.log"
  rm -rf "$work" "$work.log"
done
