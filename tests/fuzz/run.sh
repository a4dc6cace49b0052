#!/usr/bin/env bash
# Builds the whole fuzz tree with clang (address and undefined-behaviour sanitizers;
# undefined behaviour stops a run like a crash) and fuzzes each target from its seed corpus.
#   run.sh [SECONDS]                      each target for SECONDS in one process (default 20)
#   run.sh -fork N [SECONDS [RUNS]]       long runs: N worker processes per target, until
#                                         SECONDS have passed or RUNS inputs were tried
# The corpus grows in build-fuzz/corpus/TARGET. Reproducers are kept in
# build-fuzz/findings/TARGET and their paths printed; while one is there the script fails
# (replay it with build-fuzz/TARGET FILE, delete it once the fault is mended).
set -euo pipefail
cd "$(dirname "$0")/../.."
workers=0
if [[ ${1:-} == -fork || ${1:-} == --fork ]]; then
  workers=${2:?"-fork needs a number of workers"}
  shift 2
fi
secs=${1:-20}
runs=${2:-}
out=build-fuzz
CXX=clang++ cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZEPHALOX_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
ninja -C "$out" # every target: a program that fails to link under these flags is a failure too
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

status=0
for t in fuzz_bmp fuzz_replay fuzz_scores fuzz_controls; do
  corpus="$out/corpus/$t" findings="$out/findings/$t" log="$out/logs/$t.log"
  mkdir -p "$corpus" "$findings" "$out/logs"
  seeds="tests/fuzz/${t#fuzz_}_corpus"
  [ -d "$seeds" ] && cp -n "$seeds"/* "$corpus"/
  args=(-max_total_time="$secs" -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/")
  [ -n "$runs" ] && args+=(-runs="$runs")
  [ "$workers" -gt 0 ] && args+=(-fork="$workers")
  mode=""
  [ "$workers" -gt 0 ] && mode=" ($workers workers)"
  echo "fuzzing $t for ${secs}s${runs:+ or $runs runs}$mode"
  rc=0
  ./"$out"/"$t" "${args[@]}" "$corpus" >"$log" 2>&1 || rc=$?
  # One process reports its total at the end; fork mode reports it on each status line.
  execs=$(grep -oE 'stat::number_of_executed_units: [0-9]+' "$log" | tail -n 1 | grep -oE '[0-9]+$' || true)
  if [ "$workers" -gt 0 ]; then
    execs=$(grep -oE '^#[0-9]+:' "$log" | tail -n 1 | tr -d '#:' || true)
  fi
  mapfile -t found < <(find "$findings" -type f | sort)
  echo "$t: ${execs:-?} executions, ${#found[@]} reproducers, exit status $rc"
  if [ "$rc" -ne 0 ] || [ "${#found[@]}" -gt 0 ]; then
    status=1
    tail -n 40 "$log"
    for f in "${found[@]}"; do echo "reproducer: $f"; done
  fi
done
exit $status
