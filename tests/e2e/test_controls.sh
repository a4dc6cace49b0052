#!/usr/bin/env bash
# The player's own controls in the real program, in a real X server: a controls.ini that
# binds left to A (and has a damaged line) makes A move a classic piece left and the
# arrow alone no longer; the controls screen (F1) binds a key pressed on it and writes the
# file. Usage: test_controls.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh"
e2e_init "${1:-}"
[[ -x $E2E_BUILD/zephalox_silent ]] || {
  echo "FAIL: no zephalox_silent in $E2E_BUILD"
  exit 1
}
e2e_start_xvfb

# Waits up to 20 s for the command to succeed.
wait_until() {
  local _
  for _ in $(seq 200); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  return 1
}
shot() { e2e_screenshot "$wid" "$E2E_TMP/$1.png"; }
# The left edge (from the field's left, in pixels) of what changed in the classic field
# between two pictures; "none" when nothing did.
changed_from() {
  local box
  box=$("$E2E_CONVERT" "$E2E_TMP/$1.png" "$E2E_TMP/$2.png" -compose difference -composite \
    -crop 170x340+95+95 +repage -colorspace gray -threshold 5% -format '%@' info: 2>/dev/null)
  if [[ $box =~ ^[0-9]+x[0-9]+\+([0-9]+)\+ ]] && [[ ${box%%x*} != 0 ]]; then echo "${BASH_REMATCH[1]}"; else echo none; fi
}
# The menu is in place: its title is drawn.
menu_shown() { (($(e2e_lit_window "$wid" 421x46+105+61) > 40)); }
# A piece falls in the classic field standing in its place (its frame's left edge at
# x=89): the field changes from one picture to the next.
piece_falls() {
  (($(e2e_lit_window "$wid" 3x300+89+110) > 900)) || return 1
  shot fall1
  sleep 0.3
  shot fall2
  [[ $(changed_from fall1 fall2) != none ]]
}
# The controls screen is up: its heading ("CONTROLS", 264,60) is drawn where the menu has
# only stars.
controls_shown() { (($(e2e_lit_window "$wid" 110x8+262+60) > 150)); }

home=$E2E_TMP/home
mkdir -p "$home/.config/zephalox"
printf 'left = A\nturn = Up, Nowhere\n' >"$home/.config/zephalox/controls.ini"
stage=$(e2e_stage)
HOME=$home XDG_CONFIG_HOME='' e2e_start_program zephalox_silent "$stage"
pid=$E2E_PID
wid=$(e2e_find_window "$pid") || {
  echo "FAIL: no window"
  e2e_stderr
  exit 1
}
e2e_focus "$wid"
e2e_check "the damaged line is said once, by its number" \
  [ "$(grep -c 'controls.ini line 2 ignored' "$E2E_TMP/zephalox_silent.last.err")" = 1 ]
wait_until menu_shown || e2e_fail "the menu never showed"
e2e_hold Down 0.1
e2e_hold Return 0.1
e2e_check "a classic game begins, a piece falling" wait_until piece_falls

shot before_left
e2e_hold Left 0.5
shot after_left
from=$(changed_from before_left after_left)
e2e_check "Left, bound no more, leaves the piece in its column (changed from x=$from)" \
  [ "$from" = none -o "${from/none/0}" -ge 50 ]
e2e_hold a 0.6
shot after_a
from=$(changed_from after_left after_a)
e2e_check "A moves the piece left, to the wall (changed from x=$from)" [ "$from" != none ] && [ "$from" -lt 20 ]
kill -TERM "$pid"
e2e_wait_exit "$pid" 10
e2e_check "the game ends on SIGTERM" [ "$E2E_STATUS" = 0 ]
e2e_check "the file as the player wrote it: nothing was saved" grep -q '^turn = Up, Nowhere$' \
  "$home/.config/zephalox/controls.ini"

# The controls screen: F1 on the menu, Enter on LEFT, J pressed; Esc leaves it.
rm -rf "$home/.config"
config=$E2E_TMP/config
HOME=$home XDG_CONFIG_HOME=$config e2e_start_program zephalox_silent "$stage"
pid=$E2E_PID
wid=$(e2e_find_window "$pid") || {
  echo "FAIL: no window"
  e2e_stderr
  exit 1
}
e2e_focus "$wid"
wait_until menu_shown || e2e_fail "the menu never showed"
e2e_hold F1 0.1
e2e_check "F1 opens the controls screen" wait_until controls_shown
shot controls
[[ -n ${KEEP_SHOTS:-} ]] && mkdir -p "$KEEP_SHOTS" && cp "$E2E_TMP/controls.png" "$KEEP_SHOTS/"
e2e_hold Return 0.1
sleep 0.1
e2e_hold j 0.1
e2e_check "J pressed on LEFT is written to the file" wait_until grep -q '^left = J$' "$config/zephalox/controls.ini"
e2e_check "the rest of the file is the defaults" grep -q '^right = Right$' "$config/zephalox/controls.ini"
e2e_check "no temporary file is left beside it" [ "$(ls -A "$config/zephalox")" = controls.ini ]
e2e_hold Escape 0.1
e2e_check "Esc goes back to the menu" wait_until menu_shown
e2e_check "the controls folder is the player's alone" [ "$(stat -c %a "$config/zephalox")" = 700 ]
kill -TERM "$pid"
e2e_wait_exit "$pid" 10
e2e_check "the game ends on SIGTERM" [ "$E2E_STATUS" = 0 ]
e2e_finish
