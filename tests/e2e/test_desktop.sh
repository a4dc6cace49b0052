#!/usr/bin/env bash
# The real program as a desktop game: its files found from any working directory (beside
# the program, or in an install's data folder, where the scores then go to the user's
# private data folder), every way of presenting a page (the window surface at 1x to 4x,
# a GPU texture at 1x and 2x) exact on screen with the changed runs, F11 and Alt+Enter
# under a window manager, and P, Pause, Esc and a lost focus holding a classic game still.
# Usage: test_desktop.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh"
e2e_init "${1:-}"
# The present paths first, on a screen with room for a window four times the page's size.
e2e_start_xvfb 2560x1920
prog=zephalox_silent
[[ -x $E2E_BUILD/$prog ]] || {
  echo "FAIL: no $prog in $E2E_BUILD"
  exit 1
}

# start_in DIR [env options and VAR=value ...] EXE [ARGS ...]: runs EXE in DIR through env.
start_in() {
  local dir=$1
  shift
  (cd "$dir" && export SDL_VIDEODRIVER=x11 && exec env "$@" >"$E2E_TMP/run.out" 2>"$E2E_TMP/run.err") &
  E2E_PID=$!
  E2E_PIDS+=("$E2E_PID")
}
stop_exe() {
  kill -TERM "$1" 2>/dev/null || true
  e2e_wait_exit "$1" 5
}
# The menu's yellow tile at the left is drawn from the sprite sheet: black without it.
menu_has_artwork() { # SHOT
  [[ $("$E2E_CONVERT" "$1" -crop 30x30+40+255 +repage -format '%[fx:mean>0.3]' info:) == 1 ]]
}
# Waits for the menu of window WID to show its artwork (the check after it says whether
# it did); the last picture is SHOT.
wait_artwork() { # WID SHOT
  e2e_wait_for 10 artwork_now "$1" "$2" || true
}
artwork_now() { e2e_screenshot "$1" "$2" 2>/dev/null && menu_has_artwork "$2"; }
window_at_origin() { xdotool getwindowgeometry "$1" 2>/dev/null | grep -q 'Position: 0,0 '; }
pattern_shown() { # WID FACTOR: the screenshot is the page, pixel for pixel
  local size w h
  size=$(e2e_window_size "$1")
  w=${size%x*} h=${size#*x}
  e2e_screenshot "$1" "$E2E_TMP/pattern.png" 2>/dev/null || return 1
  "$E2E_CONVERT" "$E2E_TMP/pattern.png" -depth 8 "rgb:$E2E_TMP/pattern.rgb"
  "$pattern" compare "$E2E_TMP/page.raw" "$E2E_TMP/pattern.rgb" "$w" "$h" "$2"
}

# ---- Every present path: the window shows the page exactly ---------------------------
# The window surface (auto and software here) at 1x to 4x, where it sends only the bands
# of rows that changed; the GPU texture at 1x and 2x.
pattern=$E2E_BUILD/tests/present_pattern
if [[ -x $pattern ]]; then
  for driver in auto software opengl; do
    factors="1 2"
    [[ $driver == software ]] && factors="1 2 3 4"
    for factor in $factors; do
      rm -f "$E2E_TMP/page.raw.go" "$E2E_TMP/page.raw.done"
      start_in "$E2E_TMP" "$pattern" show "$driver" "$factor" "$E2E_TMP/page.raw"
      pid=$E2E_PID
      if ! wid=$(e2e_find_window "$pid"); then
        e2e_fail "present $driver ${factor}x: no window"
        cat "$E2E_TMP/run.err"
        continue
      fi
      # All of the window on the screen, settled; then the pattern comes in by changes.
      xdotool windowmove --sync "$wid" 0 0 >/dev/null 2>&1 || true
      e2e_wait_for 10 window_at_origin "$wid" || true
      touch "$E2E_TMP/page.raw.go"
      e2e_wait_for 5 test -e "$E2E_TMP/page.raw.done" || true
      e2e_check "present $driver ${factor}x: the pattern came in by changes" [ -e "$E2E_TMP/page.raw.done" ]
      path=$(head -1 "$E2E_TMP/run.out")
      if [[ $driver == auto ]]; then
        # Xvfb's GL is llvmpipe: no real GPU, so the window surface.
        e2e_check "present auto ${factor}x: Xvfb gets the window surface (got $path)" [ "$path" = surface ]
      elif [[ $driver == opengl && $path != opengl ]]; then
        echo "skip: no opengl renderer here (got $path)"
        stop_exe "$pid"
        continue
      fi
      size=$(e2e_window_size "$wid")
      e2e_wait_for 5 pattern_shown "$wid" "$factor" || true
      e2e_check "present $path ${factor}x ($size): the screenshot is the page, pixel for pixel" \
        pattern_shown "$wid" "$factor"
      stop_exe "$pid"
    done
  done
else
  e2e_fail "no present_pattern in $E2E_BUILD/tests"
fi

# The rest on a screen that holds the page twice, while the first window (the largest
# multiple of 640x480 within 90 % of the screen: 954 lines) is still 640x480.
kill "$E2E_XVFB_PID" 2>/dev/null || true
wait "$E2E_XVFB_PID" 2>/dev/null || true
screen=1600x1060
e2e_start_xvfb "$screen"

# ---- Finding the files -----------------------------------------------------------------
# An install unpacked into a temporary prefix: program in games/, data in share/games/.
prefix=$E2E_TMP/prefix
mkdir -p "$prefix/games" "$prefix/share/games/zephalox"
cp "$E2E_BUILD/$prog" "$prefix/games/"
cp -r "$E2E_BUILD/graphics" "$E2E_BUILD/mp3" "$prefix/share/games/zephalox/"
elsewhere=$(mktemp -d "$E2E_TMP/elsewhere.XXXX")
home=$(mktemp -d "$E2E_TMP/home.XXXX")

# Installed, started from an unrelated folder: real artwork, and it works in
# $XDG_DATA_HOME/zephalox, made private.
start_in "$elsewhere" HOME="$home" XDG_DATA_HOME="$home/data" "$prefix/games/$prog"
pid=$E2E_PID
if wid=$(e2e_find_window "$pid"); then
  wait_artwork "$wid" "$E2E_TMP/installed.png"
  e2e_check "installed: the menu shows the artwork from share/games/zephalox" menu_has_artwork "$E2E_TMP/installed.png"
  e2e_check "installed: works in \$XDG_DATA_HOME/zephalox" \
    [ "$(readlink "/proc/$pid/cwd")" = "$home/data/zephalox" ]
  e2e_check "installed: that folder is private (mode $(stat -c %a "$home/data/zephalox" 2>/dev/null))" \
    [ "$(stat -c %a "$home/data/zephalox" 2>/dev/null)" = 700 ]
  stop_exe "$pid"
  e2e_check "installed: nothing on stderr ($(head -c 200 "$E2E_TMP/run.err"))" [ ! -s "$E2E_TMP/run.err" ]
else
  e2e_fail "installed: no window"
fi
e2e_check "installed: nothing left in the working directory" [ -z "$(ls -A "$elsewhere")" ]

# Without XDG_DATA_HOME: ~/.local/share/zephalox.
home2=$(mktemp -d "$E2E_TMP/home.XXXX")
start_in "$elsewhere" -u XDG_DATA_HOME HOME="$home2" "$prefix/games/$prog"
pid=$E2E_PID
if e2e_find_window "$pid" >/dev/null; then
  e2e_check "installed, no XDG_DATA_HOME: works in ~/.local/share/zephalox" \
    [ "$(readlink "/proc/$pid/cwd")" = "$home2/.local/share/zephalox" ]
  stop_exe "$pid"
else
  e2e_fail "installed, no XDG_DATA_HOME: no window"
fi

# A data folder that cannot be made (its parent is a file): one line, and it plays on
# in the working directory.
touch "$E2E_TMP/not-a-folder"
start_in "$elsewhere" HOME="$home" XDG_DATA_HOME="$E2E_TMP/not-a-folder" "$prefix/games/$prog"
pid=$E2E_PID
if wid=$(e2e_find_window "$pid"); then
  wait_artwork "$wid" "$E2E_TMP/nofolder.png"
  e2e_check "no score folder: still the real artwork" menu_has_artwork "$E2E_TMP/nofolder.png"
  e2e_check "no score folder: stays in the working directory" [ "$(readlink "/proc/$pid/cwd")" = "$elsewhere" ]
  stop_exe "$pid"
  e2e_check "no score folder: one line on stderr ($(head -c 200 "$E2E_TMP/run.err"))" \
    [ "$(wc -l <"$E2E_TMP/run.err")" = 1 -a "$(grep -c "^$prog: " "$E2E_TMP/run.err")" = 1 ]
else
  e2e_fail "no score folder: no window"
fi

# The build folder's program from the project's root or anywhere else: the artwork
# beside it, and the working directory stays its own.
start_in "$elsewhere" HOME="$home2" XDG_DATA_HOME="$home2/other" "$E2E_BUILD/$prog"
pid=$E2E_PID
if wid=$(e2e_find_window "$pid"); then
  wait_artwork "$wid" "$E2E_TMP/beside.png"
  e2e_check "build program from elsewhere: the artwork beside it" menu_has_artwork "$E2E_TMP/beside.png"
  e2e_check "build program from elsewhere: keeps its working directory" [ "$(readlink "/proc/$pid/cwd")" = "$elsewhere" ]
  stop_exe "$pid"
  e2e_check "build program from elsewhere: no data folder made" [ ! -e "$home2/other" ]
else
  e2e_fail "build program from elsewhere: no window"
fi

# ---- F11 and Alt+Enter, focus: under a window manager ---------------------------------
if ! e2e_start_wm; then
  echo "skip: no openbox, full-screen keys and focus not tried"
  e2e_finish
  exit $?
fi

wait_size() { # WID SIZE: up to 3 s for the window to take that size
  e2e_wait_for 3 e2e_size_is "$1" "$2"
}
# The menu at twice its size in the middle of the 1600x1060 screen (1280x960 from (160, 50)).
full_menu_shown() {
  import -window root "$E2E_TMP/fullmenu.png" 2>/dev/null &&
    [ "$("$E2E_CONVERT" "$E2E_TMP/fullmenu.png" \
      -crop 60x60+$((160 + 2 * 40))+$((50 + 2 * 255)) +repage -format '%[fx:mean>0.3]' info:)" = 1 ]
}

e2e_start_program "$prog"
pid=$E2E_PID
if wid=$(e2e_find_window "$pid"); then
  e2e_wait_settled "$wid" 421x46+105+61 || e2e_fail "full-screen keys: the menu did not slide into place"
  e2e_focus "$wid"
  e2e_hold F11
  e2e_check "F11: full screen ($(e2e_window_size "$wid"))" wait_size "$wid" "$screen"
  e2e_hold F11
  e2e_check "F11 again: back to the window ($(e2e_window_size "$wid"))" wait_size "$wid" 640x480
  e2e_focus "$wid"
  xdotool keydown alt
  sleep 0.05
  e2e_hold Return
  xdotool keyup alt
  e2e_check "Alt+Enter: full screen ($(e2e_window_size "$wid"))" wait_size "$wid" "$screen"
  e2e_wait_for 5 full_menu_shown || true
  e2e_check "Alt+Enter: the menu at twice its size in the middle of the screen" full_menu_shown
  xdotool keydown alt
  sleep 0.05
  e2e_hold Return
  xdotool keyup alt
  e2e_check "Alt+Enter again: back to the window ($(e2e_window_size "$wid"))" wait_size "$wid" 640x480
  # Had an Enter reached the menu, a campaign would be under way and this would not quit.
  e2e_focus "$wid"
  e2e_wait_settled "$wid" 200x100+362+192 || e2e_fail "Alt+Enter: the menu's items did not settle"
  e2e_hold Up
  e2e_wait_changed "$wid" 200x100+362+192 "$E2E_TMP/settled.png" 5 || true
  e2e_hold Return
  e2e_wait_exit "$pid" 10
  e2e_check "Alt+Enter started no game: Up, Enter on QUIT ends it (status $E2E_STATUS)" [ "$E2E_STATUS" = 0 ]
else
  e2e_fail "full-screen keys: no window"
fi

# A classic game paused by P and gone on with Pause, the quit question right after a move
# and N, then another window takes the focus: paused. While the game stands still the
# window shows one picture (the label over the frame play stopped on); each way goes on.
#
# distinct_pictures NAME: six screenshots over 1.25 s; prints how many differ.
distinct_pictures() {
  local n
  : >"$E2E_TMP/$1.sums"
  for n in 1 2 3 4 5 6; do
    e2e_screenshot "$wid" "$E2E_TMP/$1$n.png"
    "$E2E_CONVERT" "$E2E_TMP/$1$n.png" -depth 8 rgb:- | md5sum >>"$E2E_TMP/$1.sums"
    sleep 0.25
  done
  sort -u "$E2E_TMP/$1.sums" | wc -l
}
# lit SHOT W H X Y: the box holds a label's bright letters, not the starfield.
lit() {
  [[ $("$E2E_CONVERT" "$1" -crop "$2x$3+$4+$5" +repage -format '%[fx:mean>0.15]' info:) == 1 ]]
}
# The classic game's labels: PAUSED from x 435, QUIT(Y/N)? from x 406, both at y 424..440.
paused_shown() { lit "$1" 80 14 436 425 && ! lit "$1" 24 14 407 425; }
question_shown() { lit "$1" 24 14 407 425 && lit "$1" 80 14 436 425; }
goes_on() { # a picture now and a later one differ
  e2e_screenshot "$wid" "$E2E_TMP/on1.png"
  e2e_wait_new_picture "$wid" "$E2E_TMP/on1.png" 5 || true
  cp "$E2E_TMP/newer.png" "$E2E_TMP/on2.png"
  [ "$(e2e_pixels_differing "$E2E_TMP/on1.png" "$E2E_TMP/on2.png")" -gt 0 ]
}
# Waits until the window's picture passes CHECK (paused_shown, question_shown, ...), or
# fails it (with ! first).
wait_picture() {
  e2e_wait_for 5 picture_now "$@" || true
}
picture_now() {
  e2e_screenshot "$wid" "$E2E_TMP/now.png" 2>/dev/null || return 1
  # shellcheck disable=SC2251 # the negated check is the function's answer, not a step that may fail
  if [[ $1 == ! ]]; then ! "$2" "$E2E_TMP/now.png"; else "$1" "$E2E_TMP/now.png"; fi
}

e2e_start_program "$prog"
pid=$E2E_PID
if wid=$(e2e_find_window "$pid"); then
  e2e_wait_settled "$wid" 421x46+105+61 || e2e_fail "focus: the menu did not slide into place"
  e2e_focus "$wid"
  e2e_press Down
  e2e_hold Return
  # The menu slides out, the classic game in.
  e2e_wait_settled "$wid" 180x350+90+90 || e2e_fail "focus: the classic game did not slide into place"
  # Switching to full screen and back in play is no loss of focus: the game goes on.
  e2e_hold F11
  wait_size "$wid" "$screen" || true
  e2e_hold F11
  wait_size "$wid" 640x480 || true
  e2e_wait_settled "$wid" 180x350+90+90 || e2e_fail "F11 twice in play: the play field is not back"
  pictures=$(distinct_pictures toggled)
  e2e_check "F11 twice in play: the game goes on ($pictures different pictures in 1.25 s)" [ "$pictures" -gt 2 ]
  e2e_focus "$wid"
  e2e_hold p
  wait_picture paused_shown
  pictures=$(distinct_pictures paused)
  e2e_check "P: the game stands still ($pictures different pictures in 1.25 s)" [ "$pictures" = 1 ]
  e2e_check "P: PAUSED is over the game" paused_shown "$E2E_TMP/paused1.png"
  e2e_hold Pause
  wait_picture ! paused_shown
  e2e_check "Pause: the game goes on" goes_on
  e2e_check "Pause: PAUSED has gone" [ "$(paused_shown "$E2E_TMP/on2.png" && echo yes)" != yes ]
  e2e_hold Left
  e2e_hold Escape 0.03
  wait_picture question_shown
  pictures=$(distinct_pictures asked)
  e2e_check "Esc right after a move: the game stands still ($pictures different pictures in 1.25 s)" [ "$pictures" = 1 ]
  e2e_check "Esc: the quit question is over the game" question_shown "$E2E_TMP/asked1.png"
  e2e_hold n
  wait_picture ! question_shown
  e2e_check "N: the game goes on" goes_on
  xev -geometry 100x100+1400+1000 >/dev/null 2>&1 &
  xev_pid=$!
  E2E_PIDS+=("$xev_pid")
  xev_wid=$(timeout 10 xdotool search --sync --onlyvisible --name "^Event Tester$" 2>/dev/null | head -1) || true
  if [[ -n $xev_wid ]]; then timeout 5 xdotool windowactivate --sync "$xev_wid" >/dev/null 2>&1 || true; fi
  for _ in $(seq 30); do
    [[ -n $xev_wid && $(xdotool getactivewindow 2>/dev/null) == "$xev_wid" ]] && break
    sleep 0.1
  done
  e2e_check "another window has the focus" [ -n "$xev_wid" -a "$(xdotool getactivewindow 2>/dev/null)" = "$xev_wid" ]
  wait_picture paused_shown
  pictures=$(distinct_pictures away)
  e2e_check "focus lost: the game stands still ($pictures different pictures in 1.25 s)" [ "$pictures" = 1 ]
  e2e_check "focus lost: PAUSED is over the game" paused_shown "$E2E_TMP/away1.png"
  kill "$xev_pid" 2>/dev/null || true
  timeout 5 xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
  e2e_hold Return
  wait_picture ! paused_shown
  e2e_check "Enter: the game goes on" goes_on
  e2e_check "Enter: still running" kill -0 "$pid"
  stop_exe "$pid"
else
  e2e_fail "focus: no window"
fi
e2e_stop_wm
e2e_finish
