#!/usr/bin/env bash
# The real window as a desktop sees it: its X class is the desktop entry's
# (StartupWMClass, the desktop id), its _NET_WM_ICON is our 64x64 icon pixel for pixel,
# the first window is the largest whole multiple of 640x480 within 90 % of the screen, and
# every display depth shows the menu: 30-bit (no window surface there: a renderer takes
# over), 16-bit (a surface of another format) and an X server without shared memory.
# Usage: test_displays.sh BUILD_DIR
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh"
e2e_init "${1:-}"
src=$(cd "$here/../.." && pwd)
T=$E2E_TMP

programs=(zephalox_silent)
[[ -x $E2E_BUILD/zephalox ]] && programs+=(zephalox)
entry=$src/packaging/zephalox.desktop.in
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")

# Pixels that differ between two pictures of one size once both are truncated to RGB565 (each display widens the game's colours its own way).
differ565() {
  local a=$1 b=$2
  python3 - "$a" "$b" "$E2E_CONVERT" <<'PY'
import sys, subprocess
def px(f):
    return subprocess.run([sys.argv[3], f, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
a, b = px(sys.argv[1]), px(sys.argv[2])
n = 0
for i in range(0, min(len(a), len(b)), 3):
    if (a[i] >> 3, a[i+1] >> 2, a[i+2] >> 3) != (b[i] >> 3, b[i+1] >> 2, b[i+2] >> 3):
        n += 1
print(n + abs(len(a) - len(b)) // 3)
PY
}
title=421x30+105+64  # the ZEPHALOX title on the menu
items=140x60+180+190 # the menu's items
# The still part of the menu: the darker of two shots a second apart, where the drifting
# stars have moved on.
still_menu() {
  local wid=$1 out=$2
  e2e_screenshot_from_root "$wid" "$T/still1.png"
  sleep 1 # not a wait: the span over which the stars drift off the letters
  e2e_screenshot_from_root "$wid" "$T/still2.png"
  "$E2E_CONVERT" "$T/still1.png" "$T/still2.png" -evaluate-sequence min "$out"
}

# "same" when the window's _NET_WM_ICON is our 64x64 icon pixel for pixel, else what differs.
icon_verdict() {
  xprop -id "$1" -notype -f _NET_WM_ICON 32c '=$0+\n' _NET_WM_ICON >"$T/icon.txt"
  python3 - "$T/icon.txt" "$E2E_BUILD/icons/zephalox-64.png" "$E2E_CONVERT" <<'PY'
import sys, subprocess
text = open(sys.argv[1]).read()
if "=" not in text:
    print("no _NET_WM_ICON"); sys.exit()
vals = [int(v) for v in text.split("=", 1)[1].replace("\n", "").split(",") if v.strip()]
raw = subprocess.run([sys.argv[3], sys.argv[2], "-depth", "8", "rgba:-"], capture_output=True, check=True).stdout
png = [raw[i + 3] << 24 | raw[i] << 16 | raw[i + 1] << 8 | raw[i + 2] for i in range(0, len(raw), 4)]
if vals[:2] != [64, 64]:
    print("icon is %dx%d" % tuple(vals[:2])); sys.exit()
got = vals[2:2 + 64 * 64]
bad = sum(1 for a, b in zip(got, png) if a != b)
print("same" if bad == 0 and len(got) == len(png) else "%d pixels differ" % bad)
PY
}

icon_is_ours() { [ "$(icon_verdict "$1")" = same ]; }

# ---- Class, icon, title: the desktop ties the window to its launcher ----------------------
e2e_start_xvfb
for prog in "${programs[@]}"; do
  e2e_start_program "$prog"
  if ! wid=$(e2e_find_window "$E2E_PID"); then
    e2e_fail "$prog: no window"
    e2e_stderr
    continue
  fi
  # The icon comes with the artwork, at the end of start-up.
  e2e_wait_for 10 icon_is_ours "$wid" || true
  class=$(xprop -id "$wid" WM_CLASS)
  e2e_check "$prog: WM_CLASS is the desktop entry's StartupWMClass $wm_class ($class)" \
    [ "$class" = "WM_CLASS(STRING) = \"$wm_class\", \"$wm_class\"" ]
  e2e_check "$prog: and the desktop id (org.zephalox.Zephalox.desktop)" [ "$wm_class" = org.zephalox.Zephalox ]
  e2e_check "$prog: titled ZEPHALOX" [ "$(xdotool getwindowname "$wid")" = ZEPHALOX ]
  verdict=$(icon_verdict "$wid")
  e2e_check "$prog: _NET_WM_ICON is our 64x64 icon, pixel for pixel ($verdict)" [ "$verdict" = same ]
  e2e_close_window "$wid" "$E2E_PID"
  e2e_wait_exit "$E2E_PID" 10
done
# The reference menu on the usual 24-bit display.
e2e_start_program zephalox_silent
if wid=$(e2e_find_window "$E2E_PID"); then
  e2e_wait_settled "$wid" "$title" || e2e_fail "24-bit display: the menu did not slide into place"
  still_menu "$wid" "$T/menu24.png"
  e2e_close_window "$wid" "$E2E_PID"
  e2e_wait_exit "$E2E_PID" 10
else
  e2e_fail "no window on the 24-bit display"
fi
e2e_stop_xvfb

# ---- Every display depth shows the menu ------------------------------------------------------
cases=("30-bit display|1280x1024|30" "16-bit display|1280x1024|16" "no MIT-SHM|1024x768|24|-extension|MIT-SHM")
for c in "${cases[@]}"; do
  IFS='|' read -r what size depth _ <<<"$c"
  IFS='|' read -r -a args <<<"$c"
  e2e_start_xvfb "$size" "$depth" "${args[@]:3}"
  for prog in "${programs[@]}"; do
    e2e_start_program "$prog"
    if ! wid=$(e2e_find_window "$E2E_PID"); then
      e2e_fail "$what: $prog: no window ($(e2e_stderr | head -c 300))"
      continue
    fi
    e2e_wait_settled "$wid" "$title" || e2e_fail "$what: $prog: the menu did not slide into place"
    still_menu "$wid" "$T/shot.png"
    "$E2E_CONVERT" "$T/shot.png" -crop "$title" +repage "$T/a.png"
    "$E2E_CONVERT" "$T/menu24.png" -crop "$title" +repage "$T/b.png"
    d_title=$(differ565 "$T/a.png" "$T/b.png")
    "$E2E_CONVERT" "$T/shot.png" -crop "$items" +repage "$T/a.png"
    "$E2E_CONVERT" "$T/menu24.png" -crop "$items" +repage "$T/b.png"
    d_items=$(differ565 "$T/a.png" "$T/b.png")
    e2e_check "$what: $prog draws the menu as on 24 bits (title: $d_title, items: $d_items pixels differ)" \
      [ "$d_title" -le 4 -a "$d_items" -le 4 ]
    e2e_check "$what: $prog: the window has our icon ($(icon_verdict "$wid"))" [ "$(icon_verdict "$wid")" = same ]
    e2e_check "$what: $prog prints nothing ($(e2e_stderr | head -c 300))" [ -z "$(e2e_stderr)" ]
    e2e_close_window "$wid" "$E2E_PID"
    e2e_wait_exit "$E2E_PID" 10
    e2e_check "$what: $prog ends with status 0 (got $E2E_STATUS)" [ "$E2E_STATUS" = 0 ]
  done
  e2e_stop_xvfb
done

# ---- The first window fits the screen ---------------------------------------------------------
for c in "1920x1080 1280x960" "3840x2160 2560x1920" "1024x768 640x480"; do
  read -r screen want <<<"$c"
  e2e_start_xvfb "$screen"
  e2e_start_program zephalox_silent
  if wid=$(e2e_find_window "$E2E_PID"); then
    e2e_wait_for 5 e2e_size_is "$wid" "$want" || true
    e2e_check "a $screen screen: the first window is $want (got $(e2e_window_size "$wid"))" \
      [ "$(e2e_window_size "$wid")" = "$want" ]
    e2e_close_window "$wid" "$E2E_PID"
    e2e_wait_exit "$E2E_PID" 10
  else
    e2e_fail "a $screen screen: no window"
  fi
  e2e_stop_xvfb
done

e2e_finish
