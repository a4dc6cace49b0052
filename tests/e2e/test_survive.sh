#!/usr/bin/env bash
# The real program when something outside it goes wrong: SIGTERM or SIGHUP during name
# entry keep the new row (with the letters typed so far); started with its standard
# streams closed it still opens its window; the display lost (the X server killed, the
# window destroyed by another client) and too little memory each end in one line of its
# own, status 1 and no core.
# Usage: test_survive.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh"
e2e_init "${1:-}"
e2e_need_programs zephalox zephalox_silent
e2e_start_xvfb

# ---- A signal during name entry saves the row ------------------------------------------
for sig in TERM HUP; do
  stage=$(e2e_stage)
  e2e_negative_table >"$stage/classic_score_file.dat"
  e2e_start_program zephalox_silent "$stage"
  pid=$E2E_PID
  if ! wid=$(e2e_find_window "$pid"); then
    e2e_fail "SIG$sig: no window"
    continue
  fi
  if ! e2e_reach_name_entry "$wid"; then
    e2e_fail "SIG$sig: name entry never came"
    kill -KILL "$pid" 2>/dev/null || true
    continue
  fi
  xdotool type --delay 120 ab
  # The second letter drawn (the new row is the first, at y 75): both have reached the game.
  e2e_wait_drawn "$wid" 6x5+411+74 5 200 || e2e_fail "SIG$sig: the letters typed were not shown"
  kill -"$sig" "$pid"
  e2e_wait_exit "$pid" 5
  e2e_check "SIG$sig in name entry: the program ends with status 0 (got $E2E_STATUS)" [ "$E2E_STATUS" = 0 ]
  e2e_check "SIG$sig in name entry: the row is saved under the letters typed so far" \
    cmp -s "$stage/classic_score_file.dat" <(e2e_table_with AB)
  e2e_check "SIG$sig in name entry: nothing on stderr ($(e2e_stderr | head -c 200))" [ ! -s "$E2E_TMP/zephalox_silent.last.err" ]
done

# ---- Closed standard streams -------------------------------------------------------------
for closed in '2>&-' '<&- >&- 2>&-'; do
  stage=$(e2e_stage)
  case $closed in
    '2>&-') (cd "$stage" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy exec "$E2E_BUILD/zephalox" 2>&-) & ;;
    *) (cd "$stage" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy exec "$E2E_BUILD/zephalox" <&- >&- 2>&-) & ;;
  esac
  pid=$!
  E2E_PIDS+=("$pid")
  if wid=$(e2e_find_window "$pid"); then
    e2e_pass "started with $closed: the window opens"
    e2e_wait_drawn "$wid" 421x46+105+61 || true
    e2e_check "started with $closed: the menu is drawn" e2e_drawn_now "$wid" 421x46+105+61 40
  else
    e2e_fail "started with $closed: no window"
  fi
  kill -TERM "$pid" 2>/dev/null || true
  e2e_wait_exit "$pid" 5
  e2e_check "started with $closed: SIGTERM ends it with status 0 (got $E2E_STATUS)" [ "$E2E_STATUS" = 0 ]
done

# ---- Too little memory ---------------------------------------------------------------------
# Address-space limits around what start-up needs. Below the loader's own need the loader
# says so before the program runs (and, for zephalox, one size may meet GLib's start-up
# abort, also before main); every run that reaches the program ends in its own single
# line and status 1, or opens its window.
for prog in zephalox_silent zephalox; do
  reached=0
  for mb in 20 22 24 26 28 30 32 34 36 40 48 64; do
    stage=$(e2e_stage)
    status=0
    (cd "$stage" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy exec timeout -s TERM 3 \
      prlimit --core=unlimited --as=$((mb << 20)) -- "$E2E_BUILD/$prog" >/dev/null 2>"$E2E_TMP/mem.err") || status=$?
    err=$(head -c 300 "$E2E_TMP/mem.err")
    if grep -q 'error while loading shared libraries\|^GLib' "$E2E_TMP/mem.err"; then
      echo "note: $prog at $mb MB stopped before main: $err"
      continue
    fi
    # Xlib, short of memory in the middle of a reply, fails its own assertion and aborts,
    # which no program can catch; what it says is kept quiet while the window starts, so
    # the same run with the libraries' words let through tells it apart.
    if ((status == 134)) && ! grep -qv '^timeout: ' "$E2E_TMP/mem.err"; then
      (cd "$stage" && ZEPHALOX_DEBUG=1 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy exec timeout -s TERM 3 \
        prlimit --as=$((mb << 20)) -- "$E2E_BUILD/$prog" >/dev/null 2>"$E2E_TMP/mem.debug") || true
      if grep -q "xcb_io.c.*Assertion\|Assertion.*xcb" "$E2E_TMP/mem.debug"; then
        echo "note: $prog at $mb MB: Xlib aborted on its own assertion: $(head -c 200 "$E2E_TMP/mem.debug")"
        rm -f "$stage"/core*
        continue
      fi
    fi
    reached=$((reached + 1))
    if ((status == 124)); then
      e2e_check "$prog at $mb MB: runs, silently ($err)" [ ! -s "$E2E_TMP/mem.err" ]
    else
      e2e_check "$prog at $mb MB: status 1, no signal (got $status)" [ "$status" = 1 ]
      e2e_check "$prog at $mb MB: one line of its own ($err)" \
        [ "$(wc -l <"$E2E_TMP/mem.err")" = 1 -a "${err#"$prog": }" != "$err" ]
      e2e_check "$prog at $mb MB: no core" [ -z "$(find "$stage" -name 'core*' -print -quit)" ]
      # A library the limit kept from loading is short memory, not a missing display.
      e2e_check "$prog at $mb MB: the line does not blame the display ($err)" [ "${err/display/}" = "$err" ]
    fi
  done
  e2e_check "$prog: some limits reached the program ($reached)" [ "$reached" -ge 4 ]
done

# ---- The display lost ---------------------------------------------------------------------
lost_display() { # WHAT PROG: after the step has been taken, one line and status 1
  local what=$1 prog=$2 pid=$3
  e2e_wait_exit "$pid" 5
  e2e_check "$prog, $what: status 1 (got $E2E_STATUS)" [ "$E2E_STATUS" = 1 ]
  # Each program signs its lines with its own name.
  e2e_check "$prog, $what: exactly '$prog: lost the display' ($(e2e_stderr | head -c 300 | tr '\n' '|'))" \
    [ "$(e2e_stderr)" = "$prog: lost the display" ]
}
for prog in zephalox_silent zephalox; do
  e2e_start_program "$prog"
  pid=$E2E_PID
  if wid=$(e2e_find_window "$pid"); then
    e2e_wait_drawn "$wid" 421x46+105+61 || e2e_fail "$prog: the menu was not drawn"
    xdotool windowclose "$wid"
    lost_display "its window destroyed by another client" "$prog" "$pid"
  else
    e2e_fail "$prog: no window"
  fi
done
# Each kill of the X server takes the display with it: a fresh one for each program after
# the first (its display-number file emptied first, so the old number is never read).
first=1
for prog in zephalox_silent zephalox; do
  if ((!first)); then
    rm -f "$E2E_TMP/display"
    e2e_start_xvfb
  fi
  first=0
  e2e_start_program "$prog"
  pid=$E2E_PID
  if wid=$(e2e_find_window "$pid"); then
    e2e_wait_drawn "$wid" 421x46+105+61 || e2e_fail "$prog: the menu was not drawn"
    kill -KILL "$E2E_XVFB_PID"
    wait "$E2E_XVFB_PID" 2>/dev/null || true
    lost_display "the X server killed" "$prog" "$pid"
  else
    e2e_fail "$prog: no window"
  fi
done

e2e_finish
