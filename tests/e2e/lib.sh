# shellcheck shell=bash disable=SC2034  # the E2E_* variables are read by the test scripts
# Helpers for the end-to-end tests: a private X server, the real programs, real keys,
# screenshots. Source it from a test script; it only defines functions (and E2E_*
# variables once e2e_init has run), so scripts with their own traps can use it too.
#
#   source "$(dirname "$0")/lib.sh"
#   e2e_init "$1"                 # build folder; cleans up everything on exit
#   e2e_start_xvfb                # exports DISPLAY
#   e2e_start_program zephalox_silent; wid=$(e2e_find_window "$E2E_PID")
#
# Measured on these machines (xdotool 3.20160805, no window manager):
#   xdotool windowclose  destroys the window under SDL's feet: "zephalox: lost the display", exit 1;
#   xdotool windowkill   drops the client's connection: the same line, exit 1;
#   SIGTERM              arrives as SDL_QUIT: exit 0;
#   Alt+F4 under openbox is a real WM_DELETE_WINDOW (the player's close button): exit 0.
# So e2e_close_window uses Alt+F4 when a window manager runs, SIGTERM otherwise.

E2E_BUILD=""
E2E_TMP=""
E2E_PID=""  # the program started last
E2E_PIDS=() # every program started, killed at exit if still running
E2E_XVFB_PID=""
E2E_WM_PID=""
E2E_FAILS=0
E2E_PASSES=0
E2E_LAST_NAME=""

# The real ImageMagick (a wrapper may stand in front of it on PATH).
if [[ -x /usr/bin/convert ]]; then E2E_CONVERT=/usr/bin/convert; else E2E_CONVERT=convert; fi

e2e_init() {
  E2E_BUILD=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
  E2E_TMP=$(mktemp -d)
  trap e2e_cleanup EXIT
  # Sanitizer builds: D-Bus, which SDL opens, keeps one block to the end of the process.
  echo 'leak:libdbus-1.so' >"$E2E_TMP/lsan.supp"
}

e2e_cleanup() {
  local pid _
  for pid in "${E2E_PIDS[@]}"; do
    kill -TERM "$pid" 2>/dev/null || true
  done
  # Up to 2 s for them to end on their own, then no more waiting.
  for pid in "${E2E_PIDS[@]}"; do
    for _ in $(seq 40); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
  done
  for pid in "${E2E_PIDS[@]}"; do
    kill -KILL "$pid" 2>/dev/null || true
  done
  if [[ -n $E2E_WM_PID ]]; then kill "$E2E_WM_PID" 2>/dev/null || true; fi
  if [[ -n $E2E_XVFB_PID ]]; then kill "$E2E_XVFB_PID" 2>/dev/null || true; fi
  if [[ -n $E2E_TMP && -d $E2E_TMP ]]; then rm -rf "$E2E_TMP"; fi
  return 0
}

e2e_pass() {
  echo "ok: $*"
  E2E_PASSES=$((E2E_PASSES + 1))
}
e2e_fail() {
  echo "FAIL: $*"
  E2E_FAILS=$((E2E_FAILS + 1))
}
e2e_check() { # e2e_check "what" command...: passes when the command succeeds
  local what=$1
  shift
  if "$@"; then e2e_pass "$what"; else e2e_fail "$what"; fi
}
# The closing line for the test's log; the exit status tells ctest.
e2e_finish() {
  echo "$E2E_PASSES passed, $E2E_FAILS failed"
  ((E2E_FAILS == 0))
}

# Xvfb on a display number it finds free itself (-displayfd), so tests running side by
# side never race for one; waits until xdpyinfo answers. The screen is 1024x768 at depth
# 24 unless given (WxH, DEPTH); further arguments go to Xvfb (-extension MIT-SHM).
e2e_start_xvfb() {
  local fd_file=$E2E_TMP/display size=${1:-1024x768} depth=${2:-24}
  shift $(($# < 2 ? $# : 2))
  rm -f "$fd_file"
  Xvfb -displayfd 3 -screen 0 "${size}x${depth}" -nolisten tcp "$@" 3>"$fd_file" 2>"$E2E_TMP/xvfb.log" &
  E2E_XVFB_PID=$!
  local _
  for _ in $( # up to 30 s
    seq 600
  ); do
    [[ -s $fd_file ]] && break
    sleep 0.05
  done
  [[ -s $fd_file ]] || {
    echo "FAIL: Xvfb did not start"
    cat "$E2E_TMP/xvfb.log"
    exit 1
  }
  DISPLAY=:$(tr -d '\n' <"$fd_file")
  export DISPLAY
  for _ in $(seq 600); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  echo "FAIL: Xvfb on $DISPLAY does not answer"
  exit 1
}
# Stops the Xvfb started last, so that another (other size or depth) can follow.
e2e_stop_xvfb() {
  [[ -n $E2E_XVFB_PID ]] || return 0
  kill "$E2E_XVFB_PID" 2>/dev/null || true
  wait "$E2E_XVFB_PID" 2>/dev/null || true
  E2E_XVFB_PID=""
}

# openbox on the display, for closing windows the player's way and for full screen.
# Returns 1 when openbox is not installed, and also when it does not come up: that
# counts as a failure of the test, and no later step talks to a window manager. It waits
# up to 30 s, as a loaded 2-core machine can need.
e2e_start_wm() {
  command -v openbox >/dev/null || return 1
  local _ tries=0
  openbox >"$E2E_TMP/openbox.log" 2>&1 &
  E2E_WM_PID=$!
  for _ in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    # Now and then openbox gives up on a display that has only just come up ("Failed to
    # open the display"); a second start finds it.
    if ! kill -0 "$E2E_WM_PID" 2>/dev/null; then
      ((++tries < 3)) || break
      openbox >"$E2E_TMP/openbox.log" 2>&1 &
      E2E_WM_PID=$!
    fi
    sleep 0.1
  done
  e2e_fail "window manager: openbox did not come up within 30 s ($(tail -n 3 "$E2E_TMP/openbox.log" | tr '\n' ' '))"
  e2e_stop_wm
  return 1
}
e2e_stop_wm() {
  [[ -n $E2E_WM_PID ]] || return 0
  kill "$E2E_WM_PID" 2>/dev/null || true
  wait "$E2E_WM_PID" 2>/dev/null || true
  E2E_WM_PID=""
  return 0
}

# Ends the script with a FAIL line unless every PROGRAM is built in the build folder.
e2e_need_programs() {
  local prog
  for prog in "$@"; do
    [[ -x $E2E_BUILD/$prog ]] || {
      echo "FAIL: no $prog in $E2E_BUILD"
      exit 1
    }
  done
}

# A scratch working folder with the game's files, so score files never land in the build.
e2e_stage() {
  local dir
  dir=$(mktemp -d "$E2E_TMP/run.XXXX")
  if [[ -d $E2E_BUILD/graphics ]]; then cp -r "$E2E_BUILD/graphics" "$dir/"; fi
  if [[ -d $E2E_BUILD/mp3 ]]; then cp -r "$E2E_BUILD/mp3" "$dir/"; fi
  echo "$dir"
}

# Starts a program of the build folder in a staged folder (or DIR); sets E2E_PID.
# Its stdout and stderr go to $E2E_TMP/NAME.last.out and .err (see e2e_stderr).
# SDL_VIDEODRIVER=x11 makes a missing display fail loudly instead of going offscreen.
e2e_start_program() {
  local name=$1 dir=${2:-}
  [[ -n $dir ]] || dir=$(e2e_stage)
  (cd "$dir" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    LSAN_OPTIONS="suppressions=$E2E_TMP/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" exec "$E2E_BUILD/$name" \
    >"$E2E_TMP/$name.last.out" 2>"$E2E_TMP/$name.last.err") &
  E2E_PID=$!
  E2E_PIDS+=("$E2E_PID")
  E2E_LAST_NAME=$name
}
e2e_stderr() { cat "$E2E_TMP/$E2E_LAST_NAME.last.err"; }

# The program's visible window; empty (and status 1) when none maps within 10 s.
e2e_find_window() {
  local wid
  wid=$(timeout 10 xdotool search --sync --onlyvisible --pid "$1" 2>/dev/null | head -1) || true
  [[ -n $wid ]] || return 1
  echo "$wid"
}
e2e_focus() { timeout 5 xdotool windowfocus --sync "$1" >/dev/null 2>&1 || true; }

# A key held for several frames, as a person presses it.
e2e_hold() {
  xdotool keydown "$1"
  sleep "${2:-0.06}"
  xdotool keyup "$1"
}
# A key pressed for several frames and let go for as long: the next key goes down only
# after a frame has seen this one's release (the game's keys act on a fresh press).
e2e_press() {
  e2e_hold "$1" "${2:-0.1}"
  sleep 0.08
}
# A tap shorter than one frame (xdotool's own key): seen only through the host's latch.
e2e_tap() { xdotool key --delay 0 "$1"; }

e2e_screenshot() { import -window "$1" "$2"; }
# The same, cut from the whole screen: ImageMagick's picture of a single window on a
# 16-bit display is off by one step in red and blue; the root window's is exact.
e2e_screenshot_from_root() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$2"
}
# The pixel at (X, Y) of a screenshot as RGB565 in hex, truncated as the game's own
# colours are (the display widens them in its own way; truncation recovers them).
e2e_pixel565() {
  local r g b
  read -r r g b < <("$E2E_CONVERT" "$1" -crop "1x1+$2+$3" +repage -depth 8 rgb:- | od -An -tu1)
  printf '%04X\n' $(((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)))
}
# How many pixels two screenshots differ in.
e2e_pixels_differing() {
  # compare's status says "they differ"; only its count matters here.
  { compare -metric AE "$1" "$2" null: 2>&1 || true; } | cut -d' ' -f1
}
# Width x height of a window, e.g. 640x480.
e2e_window_size() {
  xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: *//p'
}

# ---- Waiting for conditions, not for clocks ------------------------------------------
# A step takes as long as the machine needs: the scripts wait for what the step brings
# (a window, a picture, a file, a process), polling; only the limits are in seconds.

# Runs COMMAND... until it succeeds, every 0.05 s; status 1 when SECS (whole seconds)
# have passed first.
e2e_wait_for() {
  local secs=$1 _
  shift
  for _ in $(seq $((secs * 20))); do
    "$@" && return 0
    sleep 0.05
  done
  "$@"
}
# Per mille of the pixels lit (not black) in REGION (WxH+X+Y) of a picture.
e2e_lit() {
  "$E2E_CONVERT" "$1" -crop "$2" +repage -colorspace gray -threshold 1% -format '%[fx:int(1000*mean)]' info:
}
# Waits (up to SECS, 15 by default) until REGION of the window is drawn (at least MIN per
# mille lit, 40 by default: more than the stars light) and stands still (the next picture
# differs there in at most one pixel in fifty: the stars drifting behind, not a slide):
# a screen has slid into place and reads keys. The last picture is left in
# $E2E_TMP/settled.png.
e2e_wait_settled() {
  local wid=$1 region=$2 secs=${3:-15} min=${4:-40}
  e2e_wait_for "$secs" e2e_settled_now "$wid" "$region" "$min"
}
e2e_settled_now() {
  local a=$E2E_TMP/settling.png b=$E2E_TMP/settled.png size=${2%%+*}
  local most=$((${size%x*} * ${size#*x} / 50))
  timeout 5 import -window "$1" "$a" 2>/dev/null || return 1
  (($(e2e_lit "$a" "$2") >= $3)) || return 1
  timeout 5 import -window "$1" "$b" 2>/dev/null || return 1
  "$E2E_CONVERT" "$a" -crop "$2" +repage "$E2E_TMP/settling_a.png"
  "$E2E_CONVERT" "$b" -crop "$2" +repage "$E2E_TMP/settling_b.png"
  (($(e2e_pixels_differing "$E2E_TMP/settling_a.png" "$E2E_TMP/settling_b.png") <= (most > 20 ? most : 20)))
}
# Waits (up to SECS, 15 by default) until REGION of the window is drawn: at least MIN per
# mille lit (40 by default). The picture is left in $E2E_TMP/drawn.png.
e2e_wait_drawn() {
  local wid=$1 region=$2 secs=${3:-15} min=${4:-40}
  e2e_wait_for "$secs" e2e_drawn_now "$wid" "$region" "$min"
}
e2e_drawn_now() {
  timeout 5 import -window "$1" "$E2E_TMP/drawn.png" 2>/dev/null || return 1
  (($(e2e_lit "$E2E_TMP/drawn.png" "$2") >= $3))
}
# Waits (up to SECS, 10 by default) until REGION of the window differs from the same
# region of the picture BEFORE in more than one pixel in fifty: what was there has changed.
e2e_wait_changed() {
  local wid=$1 region=$2 before=$3 secs=${4:-10}
  "$E2E_CONVERT" "$before" -crop "$region" +repage "$E2E_TMP/changing_before.png"
  e2e_wait_for "$secs" e2e_changed_now "$wid" "$region"
}
e2e_changed_now() {
  local size=${2%%+*}
  local most=$((${size%x*} * ${size#*x} / 50))
  timeout 5 import -window "$1" "$E2E_TMP/changed.png" 2>/dev/null || return 1
  "$E2E_CONVERT" "$E2E_TMP/changed.png" -crop "$2" +repage "$E2E_TMP/changing_now.png"
  (($(e2e_pixels_differing "$E2E_TMP/changing_before.png" "$E2E_TMP/changing_now.png") > (most > 20 ? most : 20)))
}
# Waits (up to SECS, 15 by default) until REGION of the window is dark: at most MAX per
# mille lit (10 by default, the stars' share). The screen that drew there has gone.
e2e_wait_dark() {
  local wid=$1 region=$2 secs=${3:-15} max=${4:-10}
  e2e_wait_for "$secs" e2e_dark_now "$wid" "$region" "$max"
}
e2e_dark_now() {
  timeout 5 import -window "$1" "$E2E_TMP/darkening.png" 2>/dev/null || return 1
  (($(e2e_lit "$E2E_TMP/darkening.png" "$2") <= $3))
}
# Waits (up to SECS, 10 by default) until the window's picture differs from the picture
# FILE in more than 0 pixels: a frame after the one in FILE has been presented.
e2e_wait_new_picture() {
  local wid=$1 file=$2 secs=${3:-10}
  e2e_wait_for "$secs" e2e_new_picture_now "$wid" "$file"
}
e2e_new_picture_now() {
  timeout 5 import -window "$1" "$E2E_TMP/newer.png" 2>/dev/null || return 1
  (($(e2e_pixels_differing "$2" "$E2E_TMP/newer.png") > 0))
}
# Waits (up to SECS, 10 by default) until the window stands at PLACE ("X,Y WxH").
e2e_wait_place() {
  local wid=$1 place=$2 secs=${3:-10}
  e2e_wait_for "$secs" e2e_place_is "$wid" "$place"
}
e2e_place_is() {
  [[ "$(xdotool getwindowgeometry "$1" 2>/dev/null |
    awk '/Position:/ { p = $2 } /Geometry:/ { g = $2 } END { print p, g }')" == "$2" ]]
}
# True when the window is WxH.
e2e_size_is() { [[ $(e2e_window_size "$1") == "$2" ]]; }
# Waits (up to SECS, 10 by default) until FILE exists and is not empty.
e2e_wait_file() {
  local file=$1 secs=${2:-10}
  e2e_wait_for "$secs" test -s "$file"
}

# Closes the window: the window manager's Alt+F4 when one runs, otherwise SIGTERM
# (which SDL turns into the same quit request). PID is the program's.
e2e_close_window() {
  local wid=$1 pid=$2
  if [[ -n $E2E_WM_PID ]] && ! kill -0 "$E2E_WM_PID" 2>/dev/null; then
    e2e_fail "window manager: openbox has gone away; closing by SIGTERM instead"
    E2E_WM_PID=""
  fi
  if [[ -n $E2E_WM_PID ]]; then
    timeout 5 xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
    xdotool key --clearmodifiers alt+F4
  else
    kill -TERM "$pid"
  fi
}

# Waits up to SECS for PID to end and sets E2E_STATUS to its exit status; 124 (after
# killing it) when it is still running then. (Not through $(...): a subshell cannot
# wait for the script's own children.)
E2E_STATUS=""
e2e_wait_exit() {
  local pid=$1 secs=${2:-10} _
  for _ in $(seq $((secs * 20))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    E2E_STATUS=124
    return 0
  fi
  E2E_STATUS=0
  wait "$pid" 2>/dev/null || E2E_STATUS=$?
}

# ---- Name entry in a classic game ----------------------------------------------------------
# A classic table whose rows all read -1: a lost game with 0 points earns row 1, so name
# entry comes after one game of held Down.
e2e_negative_table() {
  local k
  for k in 1 2 3 4 5 6 7 8 9 10; do printf 'OLD%s\r\n' "$k"; done
  for k in 1 2 3 4 5 6 7 8 9 10; do printf -- '-1\r\n'; done
}
# The table after NAME took row 1 with 0 points.
e2e_table_with() {
  local k
  printf '%s\r\n' "$1"
  for k in 1 2 3 4 5 6 7 8 9; do printf 'OLD%s\r\n' "$k"; done
  printf '0\r\n'
  for k in 1 2 3 4 5 6 7 8 9; do printf -- '-1\r\n'; done
}
# Lit pixels (per mille) in a region WxH+X+Y of the window's picture now.
e2e_lit_window() {
  e2e_screenshot "$1" "$E2E_TMP/shot.png"
  e2e_lit "$E2E_TMP/shot.png" "$2"
}
# From the menu into a classic game, Down held until name entry shows its prompt
# ("PLEASE INPUT YOUR NAME" at 405,400, with nothing of the GAME OVER banner above it).
e2e_reach_name_entry() { # WID; status 1 when name entry never came
  local wid=$1
  e2e_focus "$wid"
  e2e_wait_settled "$wid" 421x46+105+61 || return 1
  e2e_press Down
  e2e_hold Return 0.1
  e2e_wait_settled "$wid" 180x350+90+90 || return 1
  xdotool keydown Down
  e2e_wait_for 60 e2e_name_entry_shown "$wid" || {
    xdotool keyup Down
    return 1
  }
  xdotool keyup Down
}
e2e_name_entry_shown() { (($(e2e_lit_window "$1" 170x7+405+401) > 60 && $(e2e_lit_window "$1" 200x10+390+385) < 5)); }
