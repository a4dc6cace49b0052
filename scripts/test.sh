#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the suite, the window and sound
# tests (each starts and stops its own Xvfb), the web edition in headless Chromium, the
# suite again under the address and undefined-behaviour sanitizers, and short fuzz runs.
# Ends with a summary naming every failed test and step, then "N passed, N failed, N
# skipped" (ctest's and node's counts over all runs; a step that fails, such as a build,
# counts as one failure; a test that skips itself, e.g. one that needs root, is skipped).
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
jobs=$(nproc)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
passed=0
failed=0
skipped=0
failures=()

fail() {
  failures+=("$1")
  failed=$((failed + 1))
}

# step NAME COMMAND...: a set-up or build step; its failure is named in the summary.
step() {
  local name=$1
  shift
  if "$@" 2>&1 | tee "$logs/step.log"; then return 0; fi
  fail "step: $name"
  return 1
}

# build NAME DIR: builds everything in DIR; a compiler warning fails the step too.
build() {
  step "$1" ninja -C "$2" || return 1
  local warnings
  warnings=$(grep -c 'warning:' "$logs/step.log")
  if ((warnings > 0)); then
    fail "step: $1, $warnings compiler warnings, at $(grep -oE '^[^ :]+:[0-9]+:[0-9]+: warning' "$logs/step.log" |
      sed "s|: warning||; s|^$PWD/||" | head -3 | paste -sd ' ')"
  fi
  return 0
}

# run_tests LABEL DIR COMMAND...: runs ctest (COMMAND) in DIR and adds up its counts.
run_tests() {
  local label=$1 dir=$2
  shift 2
  (cd "$dir" && "$@") 2>&1 | tee "$logs/ctest.log"
  local status=${PIPESTATUS[0]} counts total bad skip name
  counts=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$logs/ctest.log" | tail -1)
  if [[ -z $counts ]]; then
    fail "$label: ctest ran no tests (status $status)"
    return
  fi
  bad=$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<<"$counts")
  total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$counts")
  # ctest counts a skipped test among the passed ones and lists it under "did not run".
  skip=$(sed -n '/^The following tests did not run:/,/^$/p' "$logs/ctest.log" | grep -cE '\((Skipped|Disabled)\)$')
  passed=$((passed + total - bad - skip))
  failed=$((failed + bad))
  skipped=$((skipped + skip))
  while IFS= read -r name; do
    failures+=("$label: $name")
  done < <(sed -n '/^The following tests FAILED:/,$p' "$logs/ctest.log" | sed -nE 's/^[[:space:]]+[0-9]+ - (.*)$/\1/p')
  if ((bad == 0 && status != 0)); then fail "$label: ctest ended with status $status"; fi
}

# run_web_tests: the browser tests (node's test runner) and their counts.
run_web_tests() {
  bash tests/web/run.sh build build-web 2>&1 | tee "$logs/web.log"
  local status=${PIPESTATUS[0]} pass bad cancelled skip name
  pass=$(sed -nE 's/^# pass ([0-9]+)$/\1/p' "$logs/web.log" | tail -1)
  bad=$(sed -nE 's/^# fail ([0-9]+)$/\1/p' "$logs/web.log" | tail -1)
  cancelled=$(sed -nE 's/^# cancelled ([0-9]+)$/\1/p' "$logs/web.log" | tail -1)
  skip=$(sed -nE 's/^# skipped ([0-9]+)$/\1/p' "$logs/web.log" | tail -1)
  if [[ -z $pass || -z $bad ]]; then
    fail "web: the browser tests did not run (status $status)"
    return
  fi
  passed=$((passed + pass))
  failed=$((failed + bad + ${cancelled:-0}))
  skipped=$((skipped + ${skip:-0}))
  while IFS= read -r name; do
    failures+=("web: $name")
  done < <(sed -nE 's/^not ok [0-9]+ - (.*)$/\1/p' "$logs/web.log" | sort -u)
  if ((bad == 0 && status != 0)); then fail "web: ended with status $status"; fi
}

summary() {
  echo
  echo "==== summary"
  local f
  for f in "${failures[@]}"; do echo "FAILED  $f"; done
  echo "$passed passed, $failed failed, $skipped skipped"
  ((failed == 0))
}

step "installing packages" bash scripts/install-deps.sh test || {
  summary
  exit 1
}

# Every source as the project's .clang-format has it.
step "formatting (scripts/check-format.sh)" bash scripts/check-format.sh

# The same folder, configured the same way, as scripts/run.sh and the README.
if step "configuring build/" cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON &&
  build "building build/" build; then
  run_tests suite build ctest --output-on-failure -j "$jobs" -LE e2e
  run_tests e2e build ctest --output-on-failure -L e2e
fi

# The web edition, checked against build/'s pages. Debian's emcc needs its own node modules
# when another node comes first on PATH.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
if [ -x build/dump_page ] && step "configuring build-web/" emcmake cmake -S . -B build-web -G Ninja \
  -DCMAKE_BUILD_TYPE=Release && build "building build-web/" build-web; then
  run_web_tests
else
  fail "web: not run (build/ or build-web/ did not build)"
fi

if step "configuring build-asan/" cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DZEPHALOX_SANITIZE=ON -DBUILD_TESTING=ON && build "building build-asan/" build-asan; then
  run_tests sanitizers build-asan env ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure -j "$jobs" -LE e2e
fi

step "fuzzing (tests/fuzz/run.sh)" bash tests/fuzz/run.sh 20

summary
