#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time (seconds, default 20)
# from its seed corpus. Usage: run.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/../.."
secs=${1:-20}
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZEPHALOX_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
status=0
for t in fuzz_bmp fuzz_scores; do
  [ -f "tests/fuzz/$t.cpp" ] || continue
  ninja -C build-fuzz "$t"
  seeds="tests/fuzz/${t#fuzz_}_corpus"
  work=$(mktemp -d)
  [ -d "$seeds" ] && cp -r "$seeds"/. "$work"/
  echo "fuzzing $t for ${secs}s"
  if ! ./build-fuzz/"$t" -max_total_time="$secs" -max_len=65536 -print_final_stats=1 \
       -artifact_prefix="$work/" "$work" 2>"$work.log"; then
    tail -n 40 "$work.log"; status=1
  else
    grep -E 'stat::number_of_executed_units|Done [0-9]+ runs' "$work.log" | tail -n 2 || true
  fi
  rm -rf "$work" "$work.log"
done
exit $status
