#!/usr/bin/env bash
# The real program in a real window under Xvfb: CPU time per second of play and resident
# memory, on the menu, in campaign play and in classic play.
# Usage: bench/measure_window.sh BUILD_DIR [program]   (default program: zephalox_silent)
set -euo pipefail
source "$(dirname "$0")/../tests/e2e/lib.sh"
e2e_init "$1"
prog=${2:-zephalox_silent}
e2e_start_xvfb
e2e_start_program "$prog"
wid=$(e2e_find_window "$E2E_PID")
e2e_focus "$wid"
hz=$(getconf CLK_TCK)

cpu_ticks() { awk '{print $14 + $15}' "/proc/$E2E_PID/stat"; }
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$E2E_PID/status"; }
measure() {  # measure NAME SECONDS
  local t0 t1
  t0=$(cpu_ticks)
  sleep "$2"
  t1=$(cpu_ticks)
  awk -v n="$1" -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$2" -v rss="$(rss_kb)" \
    'BEGIN { printf "| %s | %.1f %% | %.1f MB |\n", n, (b - a) * 100 / hz / s, rss / 1024 }'
}

echo "| screen | CPU per second of play | resident memory |"
echo "|---|---:|---:|"
sleep 2
measure "main menu" 5
e2e_hold Return
sleep 2
e2e_hold Return          # skip the opening dialogue
sleep 3
measure "campaign play" 5
e2e_hold Escape
sleep 0.3
e2e_hold y
sleep 2
e2e_hold Down
sleep 0.3
e2e_hold Return
sleep 3
measure "classic play" 5
kill -TERM "$E2E_PID"
wait "$E2E_PID" 2>/dev/null || true
