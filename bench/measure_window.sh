#!/usr/bin/env bash
# The real program in a real window under Xvfb, side by side with LTris in the same X
# server: CPU time per second and memory (RSS, PSS) on the campaign's opening at 1x and
# in a 1280x960 window, against LTris on its first screen; then zephalox alone in
# campaign and classic play. Memory is shown three ways: Anonymous (the heap, stacks and
# every page the process wrote: what it really costs the system), RSS and PSS (which also
# count shared file pages the kernel can take back at will).
# Usage: bench/measure_window.sh BUILD_DIR [program] [seconds]   (default zephalox, 10 s)
# LTris (Debian's ltris package, /usr/games/ltris) is only run as a yardstick; without it
# its rows are left out.
set -euo pipefail
source "$(dirname "$0")/../tests/e2e/lib.sh"
e2e_init "$1"
prog=${2:-zephalox}
secs=${3:-10}
[[ -x $E2E_BUILD/$prog ]] || prog=zephalox_silent
e2e_start_xvfb 1600x1200
hz=$(getconf CLK_TCK)

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
mem_mb() { # PID FIELD (Rss, Pss or Anonymous) in MB
  awk -v f="$2:" '$1 == f {print $2 / 1024}' "/proc/$1/smaps_rollup"
}
# Both programs over the same seconds: one row each.
measure() { # NAME_Z NAME_L
  local z0 z1 l0 l1
  z0=$(cpu_ticks "$zpid")
  [[ -n $lpid ]] && l0=$(cpu_ticks "$lpid")
  sleep "$secs"
  z1=$(cpu_ticks "$zpid")
  [[ -n $lpid ]] && l1=$(cpu_ticks "$lpid")
  row "$1" "$z0" "$z1" "$zpid"
  [[ -n $lpid && -n $2 ]] && row "$2" "$l0" "$l1" "$lpid"
  if [[ -n $lpid && -n $2 ]]; then
    ratios+=("$(awk -v a="$z0" -v b="$z1" -v c="$l0" -v d="$l1" 'BEGIN { printf "%.2f", (d > c ? (b - a) / (d - c) : 0) }')")
  fi
  return 0
}
ratios=()
row() { # NAME T0 T1 PID
  awk -v n="$1" -v a="$2" -v b="$3" -v hz="$hz" -v s="$secs" -v rss="$(mem_mb "$4" Rss)" -v pss="$(mem_mb "$4" Pss)" \
    -v anon="$(mem_mb "$4" Anonymous)" \
    'BEGIN { printf "| %s | %.2f %% | %.1f MB | %.1f MB | %.1f MB |\n", n, (b - a) * 100 / hz / s, anon, rss, pss }'
}

lpid=""
if [[ -x /usr/games/ltris ]]; then
  lhome=$(mktemp -d "$E2E_TMP/ltris.XXXX")
  (cd "$lhome" && HOME=$lhome SDL_AUDIODRIVER=dummy exec /usr/games/ltris >/dev/null 2>&1) &
  lpid=$!
  E2E_PIDS+=("$lpid")
fi
e2e_start_program "$prog"
zpid=$E2E_PID
wid=$(e2e_find_window "$zpid")
# The first window fits the screen (1280x960 here); the rows start at one page.
xdotool windowsize --sync "$wid" 640 480 || true
e2e_focus "$wid"

echo "| program, screen | CPU per second | anonymous | RSS | PSS |"
echo "|---|---:|---:|---:|---:|"
sleep 2
e2e_hold Return # START NEW GAME: the campaign's opening dialogue
sleep 2
measure "$prog, campaign opening, 640x480" "LTris, first screen"
xdotool windowsize --sync "$wid" 1280 960 || true
xdotool windowmove --sync "$wid" 0 0 || true
sleep 1
measure "$prog, campaign opening, 1280x960 window" "LTris, first screen"
xdotool windowsize --sync "$wid" 640 480 || true
if [[ -n $lpid ]]; then
  kill -TERM "$lpid" 2>/dev/null || true
  lpid=""
fi
e2e_focus "$wid"
e2e_hold Return # skip the opening dialogue
sleep 3
measure "$prog, campaign play, 640x480" ""
e2e_hold Escape
sleep 0.3
e2e_hold y
sleep 2
e2e_hold Down
sleep 0.3
e2e_hold Return
sleep 3
measure "$prog, classic play, 640x480" ""
kill -TERM "$zpid"
wait "$zpid" 2>/dev/null || true
if [[ ${#ratios[@]} -eq 2 ]]; then
  echo
  echo "CPU against LTris's: ${ratios[0]} at 640x480, ${ratios[1]} in the 1280x960 window"
fi
