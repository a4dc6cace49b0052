#!/usr/bin/env bash
# The front end in a real X server with real key events: the menu, a classic game left
# with Esc and Y, the options and high-score screens, and QUIT with exit status 0.
# Screenshots are kept in $KEEP_SHOTS when it is set. Usage: test_frontend.sh BUILD_DIR
set -euo pipefail

build=$(cd "${1:?usage: test_frontend.sh BUILD_DIR}" && pwd)
work=$(mktemp -d)
fails=0
pass() { echo "ok: $*"; }
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

game_pid=""
xvfb_pid=""
cleanup() {
  [[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

[[ -x $build/zephalox_silent ]] || { echo "FAIL: no zephalox_silent in $build"; exit 1; }

# Small helpers of our own.
fe_start_x() {
  local fd_file=$work/display
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fd_file" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [[ -s $fd_file ]] && break
    sleep 0.05
  done
  export DISPLAY=:$(tr -d '\n' <"$fd_file")
  for _ in $(seq 100); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  echo "FAIL: Xvfb did not start"; exit 1
}
fe_key() {  # held long enough for several frames to see it
  xdotool keydown "$1"; sleep "${2:-0.1}"; xdotool keyup "$1"; sleep 0.08
}
fe_shot() {  # the window's picture as PNG
  import -window "$wid" "$work/$1.png"
  [[ -n ${KEEP_SHOTS:-} ]] && mkdir -p "$KEEP_SHOTS" && cp "$work/$1.png" "$KEEP_SHOTS/"
  return 0
}
# Share of non-black pixels (per mille) in a region WxH+X+Y of a screenshot.
fe_lit() {
  convert "$work/$1.png" -crop "$2" +repage -colorspace gray -threshold 1% -format '%[fx:int(1000*mean)]' info:
}
fe_count() {  # non-black pixels in a region WxH+X+Y
  convert "$work/$1.png" -crop "$2" +repage -colorspace gray -threshold 1% -format '%[fx:int(w*h*mean+0.5)]' info:
}
# A region holds drawn text or artwork, not just stars (which light a pixel or two in
# a thousand): at least 40 per mille lit.
fe_drawn() {
  local lit
  lit=$(fe_lit "$1" "$2")
  if ((lit >= 40)); then pass "$1: $3 ($lit per mille lit)"; else fail "$1: $3 missing ($lit per mille lit)"; fi
}

fe_start_x
export SDL_VIDEODRIVER=x11
export SDL_AUDIODRIVER=dummy

# The game reads its assets from the working folder and writes score files there: run
# it in a scratch folder with links to the build's assets, and a known invasion table.
stage=$work/run
mkdir -p "$stage"
ln -s "$build/graphics" "$stage/graphics"
[[ -d $build/mp3 ]] && ln -s "$build/mp3" "$stage/mp3"
printf 'ACE\r\nBOB\r\nCY\r\n\r\n0012\r\n900\r\n40\r\n0\r\n' >"$stage/hi_score_file.dat"
cp "$stage/hi_score_file.dat" "$work/hi_before"

(cd "$stage" && exec "$build/zephalox_silent") >"$work/game.log" 2>&1 &
game_pid=$!
wid=$(timeout 10 xdotool search --sync --pid "$game_pid" | head -n 1) || true
[[ -n $wid ]] || { echo "FAIL: no window"; cat "$work/game.log"; exit 1; }
xdotool windowfocus --sync "$wid" 2>/dev/null || true
sleep 1.5  # the menu slides in (32 frames)

fe_shot menu
fe_drawn menu 421x46+105+61 "title"
fe_drawn menu 200x100+362+192 "items"
fe_drawn menu 140x9+490+471 "version line"

# Into a classic game and out again with Esc, Y.
fe_key Down
fe_key Return
sleep 2
fe_shot classic
fe_drawn classic 180x350+90+90 "classic play field"
fe_key Escape
sleep 0.3
fe_key y
sleep 1.5
fe_shot menu_again
if kill -0 "$game_pid" 2>/dev/null; then pass "back to the menu after Esc, Y"; else fail "program ended after Esc, Y"; fi
fe_drawn menu_again 421x46+105+61 "title again"
[[ ! -e $stage/classic_score_file.dat ]] && pass "no classic score recorded" || fail "a classic score file appeared"

# Options: the cursor is on PLAY CLASSIC TETRIS after a classic game; Down to OPTIONS.
fe_key Down
fe_key Return
sleep 2
fe_shot options
fe_drawn options 188x27+233+128 "heading"
fe_drawn options 240x40+260+188 "rows"
# The playfield row toggles from FILLED to TRANSPARENT: a longer word in its band.
fe_key Return
sleep 0.3
fe_shot options_toggled
before=$(fe_count options 360x9+260+189)
after=$(fe_count options_toggled 360x9+260+189)
if ((after > before + 20)); then pass "playfield row changed ($before -> $after)"; else fail "playfield row unchanged ($before -> $after)"; fi
fe_key Down; fe_key Down; fe_key Down
fe_key Return
sleep 2  # options slide out, the menu slides in

# High scores: cursor back on OPTIONS; Down to HIGH SCORES.
fe_key Down
fe_key Return
sleep 2
fe_shot high_scores
fe_drawn high_scores 188x27+240+105 "heading"
fe_drawn high_scores 110x45+270+150 "table"
fe_drawn high_scores 270x9+205+270 "Enter prompt"
fe_key Return
sleep 2
cmp -s "$stage/hi_score_file.dat" "$work/hi_before" && pass "invasion table untouched" || fail "invasion table changed"

# QUIT: cursor back on HIGH SCORES; Down to QUIT.
fe_key Down
fe_key Return
status=""
for _ in $(seq 60); do
  if ! kill -0 "$game_pid" 2>/dev/null; then
    set +e; wait "$game_pid"; status=$?; set -e
    game_pid=""
    break
  fi
  sleep 0.1
done
if [[ $status == 0 ]]; then pass "QUIT ends with status 0"; else fail "QUIT: status '${status:-still running}'"; cat "$work/game.log"; fi

echo "$fails failed"
exit $((fails > 0))
