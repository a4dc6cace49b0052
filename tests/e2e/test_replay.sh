#!/usr/bin/env bash
# Replays with the real programs: a classic game played with real keys is kept as the
# last game and beside its row (the table's bytes as without replays), verified without
# a window by the other program, and watched again in a window to its end (Right held:
# four times faster), where it exits 0; P holds one still and goes on, Esc ends one early
# with 0; a damaged or foreign
# file is one line and status 1.
# Usage: test_replay.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh"
e2e_init "${1:-}"
e2e_need_programs zephalox zephalox_silent

# PROG ARGS... in the staged folder $stage, as e2e_start_program starts it; sets E2E_PID.
start_with() {
  local name=$1
  shift
  (cd "$stage" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    LSAN_OPTIONS="suppressions=$E2E_TMP/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" exec "$E2E_BUILD/$name" "$@" \
    >"$E2E_TMP/$name.last.out" 2>"$E2E_TMP/$name.last.err") &
  E2E_PID=$!
  E2E_PIDS+=("$E2E_PID")
  E2E_LAST_NAME=$name
}
# The same, waited for (no window expected): sets E2E_STATUS.
run_with() {
  start_with "$@"
  e2e_wait_exit "$E2E_PID" 60
}

e2e_start_xvfb
stage=$(e2e_stage)
e2e_negative_table >"$stage/classic_score_file.dat"

# ---- A game played and kept --------------------------------------------------------------
start_with zephalox
pid=$E2E_PID
wid=$(e2e_find_window "$pid") || {
  e2e_fail "no window"
  e2e_finish
  exit 1
}
if ! e2e_reach_name_entry "$wid"; then
  e2e_fail "name entry never came"
  e2e_finish
  exit 1
fi
xdotool type --delay 120 ab
e2e_hold Return 0.1
# The play-again question, then N and the menu; the window closed there.
for _ in $(seq 100); do
  [[ -s $stage/replays/classic-01.zxreplay ]] && break
  sleep 0.1
done
sleep 1
e2e_hold n 0.1
sleep 1.5
e2e_close_window "$wid" "$pid"
e2e_wait_exit "$pid" 10
e2e_check "the game ended with status 0" test "$E2E_STATUS" = 0
e2e_check "the last game is kept" test -s "$stage/replays/last.zxreplay"
e2e_check "the row's game is kept beside it" cmp -s "$stage/replays/last.zxreplay" "$stage/replays/classic-01.zxreplay"
e2e_check "no replay for a row the game did not take" test ! -e "$stage/replays/classic-02.zxreplay"
e2e_check "the score file has the bytes it has without replays" cmp -s <(e2e_table_with AB) "$stage/classic_score_file.dat"
size=$(stat -c %s "$stage/replays/last.zxreplay")
echo "the kept game: $size bytes"

# ---- Verified by the other program ----------------------------------------------------------
run_with zephalox_silent --verify replays/last.zxreplay
line=$(cat "$E2E_TMP/zephalox_silent.last.out")
echo "verify: $line"
e2e_check "--verify matched: status 0" test "$E2E_STATUS" = 0
e2e_check "--verify says the mode, the score and that every page matched" \
  grep -qE '^classic score 0 lines [0-9]+ level 1 frames [0-9]+: every page matched$' <<<"$line"
e2e_check "--verify prints nothing on stderr" test ! -s "$E2E_TMP/zephalox_silent.last.err"

# ---- Watched to its end, Right held ------------------------------------------------------------
start_with zephalox_silent --replay replays/classic-01.zxreplay
pid=$E2E_PID
if wid=$(e2e_find_window "$pid"); then
  e2e_pass "--replay opens a window"
  e2e_focus "$wid"
  sleep 1
  e2e_check "the replay shows the game (the classic field's frame lit)" test "$(e2e_lit_window "$wid" 640x480+0+0)" -gt 20
  e2e_screenshot "$wid" "$E2E_TMP/replay.png"
  [[ -z ${E2E_KEEP_SHOT:-} ]] || cp "$E2E_TMP/replay.png" "$E2E_KEEP_SHOT"
  xdotool keydown Right
  e2e_wait_exit "$pid" 120
  xdotool keyup Right
  e2e_check "--replay played to its end and exited 0" test "$E2E_STATUS" = 0
else
  e2e_fail "--replay opens a window"
fi
e2e_check "the replay left the score file alone" cmp -s <(e2e_table_with AB) "$stage/classic_score_file.dat"

# ---- P holds a replay still, Esc ends it early ----------------------------------------------------
start_with zephalox --replay replays/last.zxreplay
pid=$E2E_PID
if wid=$(e2e_find_window "$pid"); then
  e2e_focus "$wid"
  sleep 1
  e2e_hold p 0.1
  sleep 0.3
  e2e_screenshot "$wid" "$E2E_TMP/paused1.png"
  sleep 1
  e2e_screenshot "$wid" "$E2E_TMP/paused2.png"
  e2e_check "P holds the replay still" test "$(e2e_pixels_differing "$E2E_TMP/paused1.png" "$E2E_TMP/paused2.png")" = 0
  e2e_hold p 0.1
  sleep 1
  e2e_screenshot "$wid" "$E2E_TMP/going.png"
  e2e_check "P again goes on" test "$(e2e_pixels_differing "$E2E_TMP/paused2.png" "$E2E_TMP/going.png")" != 0
  e2e_hold Escape 0.1
  e2e_wait_exit "$pid" 10
  e2e_check "Esc ends a replay with status 0" test "$E2E_STATUS" = 0
else
  e2e_fail "zephalox --replay opens a window"
fi

# ---- Bad files: one line, status 1 ---------------------------------------------------------------
head -c 300 "$stage/replays/last.zxreplay" >"$stage/cut.zxreplay"
# FILE | the words of the line
bad=(
  "cut.zxreplay|damaged or truncated"
  "graphics/graphics.bmp|not a replay"
  "missing.zxreplay|cannot read the replay missing.zxreplay"
)
for c in "${bad[@]}"; do
  file=${c%%|*} says=${c#*|}
  for opt in --verify --replay; do
    run_with zephalox_silent "$opt" "$file"
    err=$E2E_TMP/zephalox_silent.last.err
    e2e_check "$opt $file: status 1" test "$E2E_STATUS" = 1
    e2e_check "$opt $file: one line on stderr saying \"$says\"" \
      test "$(wc -l <"$err")" = 1 -a "$(grep -c "^zephalox_silent: .*$says" "$err")" = 1
  done
done
run_with zephalox_silent --verify
e2e_check "a wrong command line: status 2 and the usage" \
  test "$E2E_STATUS" = 2 -a "$(grep -c 'usage: zephalox_silent \[--replay FILE | --verify FILE\]' "$E2E_TMP/zephalox_silent.last.err")" = 1

e2e_finish
