#!/usr/bin/env bash
# The front end in a real X server with real key events: the menu, a classic game left
# with Esc and Y, the options and high-score screens, and QUIT with exit status 0.
# Screenshots are kept in $KEEP_SHOTS when it is set. Usage: test_frontend.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh"
e2e_init "${1:-}"
[[ -x $E2E_BUILD/zephalox_silent ]] || {
  echo "FAIL: no zephalox_silent in $E2E_BUILD"
  exit 1
}
work=$E2E_TMP

fe_key() { e2e_press "$1" "${2:-0.1}"; } # held for several frames, and let go as long
fe_settled() {                           # SHOT REGION: waits until REGION has slid into place, then keeps that picture
  e2e_wait_settled "$wid" "$2" || e2e_fail "$1: the screen did not settle in $2"
  fe_shot "$1"
}
fe_shot() { # the window's picture as PNG
  e2e_screenshot "$wid" "$work/$1.png"
  [[ -n ${KEEP_SHOTS:-} ]] && mkdir -p "$KEEP_SHOTS" && cp "$work/$1.png" "$KEEP_SHOTS/"
  return 0
}
# Share of non-black pixels (per mille) in a region WxH+X+Y of a screenshot.
fe_lit() {
  "$E2E_CONVERT" "$work/$1.png" -crop "$2" +repage -colorspace gray -threshold 1% -format '%[fx:int(1000*mean)]' info:
}
fe_count() { # non-black pixels in a region WxH+X+Y
  "$E2E_CONVERT" "$work/$1.png" -crop "$2" +repage -colorspace gray -threshold 1% -format '%[fx:int(w*h*mean+0.5)]' info:
}
# A region holds drawn text or artwork, not just stars (which light a pixel or two in
# a thousand): at least 40 per mille lit.
fe_drawn() {
  local lit
  lit=$(fe_lit "$1" "$2")
  if ((lit >= 40)); then e2e_pass "$1: $3 ($lit per mille lit)"; else e2e_fail "$1: $3 missing ($lit per mille lit)"; fi
}

e2e_start_xvfb

# The game reads its assets from the working folder and writes score files there: run
# it in a staged scratch folder, with a known invasion table.
stage=$(e2e_stage)
printf 'ACE\r\nBOB\r\nCY\r\n\r\n0012\r\n900\r\n40\r\n0\r\n' >"$stage/hi_score_file.dat"
cp "$stage/hi_score_file.dat" "$work/hi_before"

e2e_start_program zephalox_silent "$stage"
game_pid=$E2E_PID
wid=$(e2e_find_window "$game_pid") || {
  echo "FAIL: no window"
  e2e_stderr
  exit 1
}
e2e_focus "$wid"
fe_settled menu 421x46+105+61 # the menu slides in (32 frames)
fe_drawn menu 421x46+105+61 "title"
fe_drawn menu 200x100+362+192 "items"
fe_drawn menu 140x9+490+471 "version line"

# Into a classic game and out again with Esc, Y.
fe_key Down
fe_key Return
fe_settled classic 180x350+90+90
fe_drawn classic 180x350+90+90 "classic play field"
fe_key Escape
e2e_wait_drawn "$wid" 150x26+402+418 || e2e_fail "the quit question did not show"
fe_key y
fe_settled menu_again 421x46+105+61
if kill -0 "$game_pid" 2>/dev/null; then e2e_pass "back to the menu after Esc, Y"; else e2e_fail "program ended after Esc, Y"; fi
fe_drawn menu_again 421x46+105+61 "title again"
if [[ ! -e $stage/classic_score_file.dat ]]; then e2e_pass "no classic score recorded"; else e2e_fail "a classic score file appeared"; fi

# Options: the cursor is on PLAY CLASSIC TETRIS after a classic game; Down to OPTIONS.
fe_key Down
fe_key Return
fe_settled options 188x27+233+128
fe_drawn options 188x27+233+128 "heading"
fe_drawn options 240x40+260+188 "rows"
# The playfield row toggles from FILLED to TRANSPARENT: a longer word in its band.
before=$(fe_count options 360x9+260+189)
fe_key Return
toggled_now() { # the longer word has been drawn in the row's band
  fe_shot options_toggled
  after=$(fe_count options_toggled 360x9+260+189)
  ((after > before + 20))
}
e2e_wait_for 10 toggled_now || true
if ((after > before + 20)); then e2e_pass "playfield row changed ($before -> $after)"; else e2e_fail "playfield row unchanged ($before -> $after)"; fi
fe_key Down
fe_key Down
fe_key Down
fe_key Return
e2e_wait_settled "$wid" 421x46+105+61 || e2e_fail "the menu did not come back from the options"

# High scores: cursor back on OPTIONS; Down to HIGH SCORES.
fe_key Down
fe_key Return
fe_settled high_scores 188x27+240+105
fe_drawn high_scores 188x27+240+105 "heading"
fe_drawn high_scores 110x45+270+150 "table"
fe_drawn high_scores 270x9+205+270 "Enter prompt"
fe_key Return
e2e_wait_settled "$wid" 421x46+105+61 || e2e_fail "the menu did not come back from the high scores"
if cmp -s "$stage/hi_score_file.dat" "$work/hi_before"; then e2e_pass "invasion table untouched"; else e2e_fail "invasion table changed"; fi

# QUIT: cursor back on HIGH SCORES; Down to QUIT.
fe_key Down
fe_key Return
e2e_wait_exit "$game_pid" 6
if [[ $E2E_STATUS == 0 ]]; then
  e2e_pass "QUIT ends with status 0"
else
  e2e_fail "QUIT: status $E2E_STATUS (124: still running)"
  e2e_stderr
fi

e2e_finish
