#!/usr/bin/env bash
# The real programs in a real X server: the window opens and keeps presenting, is
# scaled by whole multiples with black bars, sees a tap shorter than a frame, and ends
# with status 0 when it is closed; with no display the program says so and fails.
# Usage: test_window.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh"
e2e_init "${1:-}"
e2e_start_xvfb

programs=(zephalox_silent)
[[ -x $E2E_BUILD/zephalox ]] && programs+=(zephalox)
[[ -x $E2E_BUILD/zephalox_silent ]] || {
  echo "FAIL: no zephalox_silent in $E2E_BUILD"
  exit 1
}

# Every pixel of the picture area a 2x2 block, and the bars around it black.
twice_scaled_with_bars() { # SHOT W H: the window is W x H, the picture 1280x960 centred
  local shot=$1 w=$2 h=$3
  local x=$(((w - 1280) / 2)) y=$(((h - 960) / 2))
  "$E2E_CONVERT" "$shot" -crop "1280x960+$x+$y" +repage "$E2E_TMP/area.png"
  "$E2E_CONVERT" "$E2E_TMP/area.png" -sample 50% -sample 200% "$E2E_TMP/blocks.png"
  [[ $(e2e_pixels_differing "$E2E_TMP/area.png" "$E2E_TMP/blocks.png") == 0 ]] || return 1
  # Left bar and top bar.
  "$E2E_CONVERT" "$shot" -crop "${x}x${h}+0+0" +repage "$E2E_TMP/bar1.png"
  "$E2E_CONVERT" "$shot" -crop "${w}x${y}+0+0" +repage "$E2E_TMP/bar2.png"
  [[ $("$E2E_CONVERT" "$E2E_TMP/bar1.png" -format '%[fx:maxima]' info:) == 0 ]] &&
    [[ $("$E2E_CONVERT" "$E2E_TMP/bar2.png" -format '%[fx:maxima]' info:) == 0 ]]
}

# Where a window really is, as the X server has it: X,Y WxH.
window_place() {
  xdotool getwindowgeometry "$1" | awk '/Position:/ { p = $2 } /Geometry:/ { g = $2 } END { print p, g }'
}

# Through the options screen (menu item 3, its row 3) to full screen and back, with a
# window manager or without one (where the window manager's full screen cannot happen and
# the game makes its own): the display-sized window shows the whole page once, centred
# between black bars, then the window returns to its place at 640x480 showing the whole
# page again. The options' heading and rows are compared with the screen before the
# switch (only a drifting star and the "FULL SCREEN:" value may differ there).
options_text_differs() { # PAGE_A PAGE_B: how many pixels of the heading and rows differ
  "$E2E_CONVERT" "$1" -crop 240x120+222+122 +repage "$E2E_TMP/text_a.png"
  "$E2E_CONVERT" "$2" -crop 240x120+222+122 +repage "$E2E_TMP/text_b.png"
  e2e_pixels_differing "$E2E_TMP/text_a.png" "$E2E_TMP/text_b.png"
}
# The full screen's picture: the page in the middle of the display, with its text as before.
full_screen_shows_page() {
  import -window root "$E2E_TMP/full.png" 2>/dev/null || return 1
  "$E2E_CONVERT" "$E2E_TMP/full.png" -crop 640x480+192+144 +repage "$E2E_TMP/farea.png"
  differ=$(options_text_differs "$E2E_TMP/before.png" "$E2E_TMP/farea.png")
  ((differ < 600))
}
window_shows_page() {
  e2e_screenshot "$1" "$E2E_TMP/after.png" 2>/dev/null || return 1
  differ=$(options_text_differs "$E2E_TMP/before.png" "$E2E_TMP/after.png")
  ((differ < 600))
}
full_screen_and_back() {
  local wid=$1 how=$2 place before size differ
  e2e_focus "$wid"
  e2e_press Down
  e2e_press Down
  e2e_press Return
  # The menu slides out and the options screen in; then the marker glides to row 3.
  e2e_wait_settled "$wid" 188x27+233+128 || e2e_fail "$how: the options screen did not settle"
  e2e_press Down
  e2e_press Down
  e2e_wait_settled "$wid" 32x45+228+183 15 5 || e2e_fail "$how: the marker did not come to rest"
  place=$(window_place "$wid")
  cp "$E2E_TMP/settled.png" "$E2E_TMP/before.png"
  e2e_hold Return
  e2e_wait_place "$wid" "0,0 1024x768" || true
  e2e_check "$how: full screen fills the 1024x768 display (window $(window_place "$wid"))" \
    [ "$(window_place "$wid")" = "0,0 1024x768" ]
  e2e_wait_for 10 full_screen_shows_page || true
  "$E2E_CONVERT" "$E2E_TMP/full.png" -crop 192x768+0+0 +repage "$E2E_TMP/fbar1.png"
  "$E2E_CONVERT" "$E2E_TMP/full.png" -crop 1024x144+0+0 +repage "$E2E_TMP/fbar2.png"
  e2e_check "$how: full screen: black bars around the page" \
    [ "$("$E2E_CONVERT" "$E2E_TMP/fbar1.png" -format '%[fx:maxima]' info:)" = 0 -a \
    "$("$E2E_CONVERT" "$E2E_TMP/fbar2.png" -format '%[fx:maxima]' info:)" = 0 ]
  e2e_check "$how: full screen: the whole page in the middle ($differ pixels of the text differ)" [ "$differ" -lt 600 ]
  e2e_press Return
  e2e_wait_place "$wid" "$place" || true
  e2e_check "$how: back to the 640x480 window where it was ($(window_place "$wid"), was $place)" \
    [ "$(window_place "$wid")" = "$place" ]
  e2e_wait_for 10 window_shows_page "$wid" || true
  e2e_check "$how: back in the window: the whole page again ($differ pixels of the text differ)" [ "$differ" -lt 600 ]
}

for prog in "${programs[@]}"; do
  # ---- The window opens, is the game's, and keeps presenting frames -------------------
  e2e_start_program "$prog"
  pid=$E2E_PID
  if ! wid=$(e2e_find_window "$pid"); then
    e2e_fail "$prog: no window mapped within 10 s"
    e2e_stderr
    continue
  fi
  e2e_pass "$prog: window mapped"
  e2e_focus "$wid"
  e2e_check "$prog: window titled ZEPHALOX" [ "$(xdotool getwindowname "$wid")" = ZEPHALOX ]
  e2e_check "$prog: window is 640x480" [ "$(e2e_window_size "$wid")" = 640x480 ]
  e2e_wait_settled "$wid" 421x46+105+61 || e2e_fail "$prog: the menu did not slide into place"
  cp "$E2E_TMP/settled.png" "$E2E_TMP/a.png"
  # The menu's starfield drifts every frame: a later picture differs.
  e2e_wait_new_picture "$wid" "$E2E_TMP/a.png" || true
  changed=$(e2e_pixels_differing "$E2E_TMP/a.png" "$E2E_TMP/newer.png")
  e2e_check "$prog: frames keep coming ($changed pixels changed)" [ "$changed" -gt 0 ]
  e2e_check "$prog: still running" kill -0 "$pid"

  # ---- Scaling: 1300x1000 holds the page twice, with black bars ------------------------
  if [[ $prog == zephalox_silent ]]; then
    xdotool windowsize --sync "$wid" 1300 1000 || true
    big_shows_twice() {
      e2e_screenshot "$wid" "$E2E_TMP/big.png" 2>/dev/null && twice_scaled_with_bars "$E2E_TMP/big.png" 1300 1000
    }
    e2e_wait_for 10 big_shows_twice || true
    e2e_check "$prog: a 1300x1000 window shows the page at twice its size between black bars" \
      twice_scaled_with_bars "$E2E_TMP/big.png" 1300 1000
    xdotool windowsize --sync "$wid" 640 480 || true
    e2e_wait_for 10 e2e_size_is "$wid" 640x480 || true
  fi

  # ---- A tap shorter than a frame reaches the game -----------------------------------
  # On the settled menu, Up on the first item selects QUIT (the items change); Enter
  # then ends the program with status 0. Were the quick tap of Up lost, Enter would start
  # a campaign instead and the program would keep running.
  e2e_wait_settled "$wid" 200x100+362+192 || e2e_fail "$prog: the menu's items did not settle"
  e2e_tap Up
  e2e_wait_changed "$wid" 200x100+362+192 "$E2E_TMP/settled.png" 5 || true
  e2e_hold Return
  e2e_wait_exit "$pid" 10
  status=$E2E_STATUS
  e2e_check "$prog: quick Up, then Enter on QUIT ends with status 0 (got $status)" [ "$status" = 0 ]

  # ---- Closing the window ends the program with status 0 -----------------------------
  e2e_start_program "$prog"
  pid=$E2E_PID
  if wid=$(e2e_find_window "$pid"); then
    e2e_wait_settled "$wid" 421x46+105+61 || e2e_fail "$prog: the menu did not slide into place"
    e2e_close_window "$wid" "$pid" # no window manager: SIGTERM, SDL's quit request
    e2e_wait_exit "$pid" 10
    status=$E2E_STATUS
    e2e_check "$prog: asked to quit, ends with status 0 (got $status)" [ "$status" = 0 ]
  else
    e2e_fail "$prog: no window for the quit test"
  fi
  # A closed terminal (SIGHUP) is a quit request too, never a kill.
  e2e_start_program "$prog"
  pid=$E2E_PID
  if wid=$(e2e_find_window "$pid"); then
    e2e_wait_settled "$wid" 421x46+105+61 || e2e_fail "$prog: the menu did not slide into place"
    kill -HUP "$pid"
    e2e_wait_exit "$pid" 10
    status=$E2E_STATUS
    e2e_check "$prog: SIGHUP ends it with status 0 (got $status)" [ "$status" = 0 ]
  else
    e2e_fail "$prog: no window for the hang-up test"
  fi
  # ---- Full screen with no window manager at all -----------------------------------
  if [[ $prog == zephalox_silent ]]; then
    e2e_start_program "$prog"
    pid=$E2E_PID
    if wid=$(e2e_find_window "$pid"); then
      e2e_wait_settled "$wid" 421x46+105+61 || e2e_fail "$prog: the menu did not slide into place"
      full_screen_and_back "$wid" "no window manager"
      e2e_close_window "$wid" "$pid"
      e2e_wait_exit "$pid" 10
    else
      e2e_fail "$prog: no window for the full-screen test"
    fi
  fi
  if e2e_start_wm; then
    e2e_start_program "$prog"
    pid=$E2E_PID
    if wid=$(e2e_find_window "$pid"); then
      e2e_wait_settled "$wid" 421x46+105+61 || e2e_fail "$prog: the menu did not slide into place"
      if [[ $prog == zephalox_silent ]]; then
        full_screen_and_back "$wid" "under openbox"
      fi
      e2e_close_window "$wid" "$pid" # Alt+F4: the window manager's close
      e2e_wait_exit "$pid" 10
      status=$E2E_STATUS
      e2e_check "$prog: window closed by the window manager, ends with status 0 (got $status)" [ "$status" = 0 ]
    else
      e2e_fail "$prog: no window under openbox"
    fi
    e2e_stop_wm
  else
    echo "skip: $prog: no window manager, window-manager close not tried"
  fi

  # ---- No display: one clear line and a failing status -------------------------------
  # A fresh XDG_RUNTIME_DIR stands for a login session without any display; without one
  # SDL's Wayland probe adds a complaint of its own before the program's line.
  runtime=$(mktemp -d "$E2E_TMP/xdg.XXXX")
  chmod 700 "$runtime"
  dir=$(e2e_stage)
  start=$SECONDS
  status=0
  (cd "$dir" && env -u DISPLAY -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$runtime" \
    timeout 20 "$E2E_BUILD/$prog" >"$E2E_TMP/nodisplay.out" 2>"$E2E_TMP/nodisplay.err") || status=$?
  took=$((SECONDS - start))
  e2e_check "$prog: no display fails (status $status) within 5 s (took $took s)" \
    [ "$status" != 0 -a "$status" != 124 -a "$took" -le 5 ]
  lines=$(wc -l <"$E2E_TMP/nodisplay.err")
  e2e_check "$prog: no display prints one line on stderr ($(head -c 200 "$E2E_TMP/nodisplay.err"))" \
    [ "$lines" = 1 ]
  e2e_check "$prog: and it is the program's own" grep -q "^$prog: " "$E2E_TMP/nodisplay.err"
  # Without a runtime folder SDL's Wayland probe complains; the program keeps that quiet,
  # so its own line is still the only one.
  status=0
  (cd "$dir" && env -u DISPLAY -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR \
    timeout 20 "$E2E_BUILD/$prog" >/dev/null 2>"$E2E_TMP/nodisplay2.err") || status=$?
  e2e_check "$prog: no display and no runtime folder fails too (status $status)" \
    [ "$status" != 0 -a "$status" != 124 ]
  e2e_check "$prog: and prints only its own line ($(head -c 300 "$E2E_TMP/nodisplay2.err"))" \
    [ "$(cat "$E2E_TMP/nodisplay2.err")" = "$prog: cannot open a window (is a display available?)" ]
done

e2e_finish
