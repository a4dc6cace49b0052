#!/usr/bin/env bash
# The real program keeps the row being named whatever happens to the world around it:
# the display lost in name entry (the X server killed, the window destroyed by another
# client) saves the row under the letters typed so far, then ends with its one line and
# status 1; a score folder another process keeps locked refuses the save after a short
# wait with one line, the old table keeping its bytes, and SIGTERM during that wait still
# ends the program.
# Usage: test_keep_rows.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh"
e2e_init "${1:-}"
e2e_need_programs zephalox zephalox_silent

# PROG | what happens once "ab" is typed in name entry
cases=(
  "zephalox_silent|window destroyed"
  "zephalox|window destroyed"
  "zephalox_silent|X server killed"
  "zephalox|X server killed"
  "zephalox_silent|folder locked"
)
for c in "${cases[@]}"; do
  prog=${c%%|*}
  what=${c#*|}
  # A fresh display each time: a case may kill it.
  e2e_stop_xvfb
  rm -f "$E2E_TMP/display"
  e2e_start_xvfb
  stage=$(e2e_stage)
  e2e_negative_table >"$stage/classic_score_file.dat"
  e2e_start_program "$prog" "$stage"
  pid=$E2E_PID
  if ! wid=$(e2e_find_window "$pid"); then
    e2e_fail "$prog, $what: no window"
    continue
  fi
  if ! e2e_reach_name_entry "$wid"; then
    e2e_fail "$prog, $what: name entry never came"
    kill -KILL "$pid" 2>/dev/null || true
    continue
  fi
  xdotool type --delay 120 ab
  sleep 0.5
  case $what in
    "window destroyed") xdotool windowclose "$wid" ;;
    "X server killed")
      kill -KILL "$E2E_XVFB_PID"
      wait "$E2E_XVFB_PID" 2>/dev/null || true
      E2E_XVFB_PID=""
      ;;
    "folder locked")
      # Held by another process for far longer than a save takes.
      flock "$stage" sleep 30 &
      locker=$!
      for _ in $( # until the lock is held
        seq 100
      ); do
        flock -n "$stage" true || break
        sleep 0.02
      done
      # Enter saves; SIGTERM comes while the save waits for the lock.
      e2e_hold Return 0.1
      sleep 0.3
      kill -TERM "$pid"
      ;;
  esac
  e2e_wait_exit "$pid" 6
  if [[ $what == "folder locked" ]]; then
    kill "$locker" 2>/dev/null || true
    wait "$locker" 2>/dev/null || true
    e2e_check "$prog, $what: SIGTERM during the wait ends it with status 0 (got $E2E_STATUS)" [ "$E2E_STATUS" = 0 ]
    e2e_check "$prog, $what: one line, the folder is busy ($(e2e_stderr | head -c 300 | tr '\n' '|'))" \
      [ "$(e2e_stderr)" = "$prog: could not save classic_score_file.dat in $stage: the score folder is busy" ]
    e2e_check "$prog, $what: the old table keeps its bytes" \
      cmp -s "$stage/classic_score_file.dat" <(e2e_negative_table)
  else
    e2e_check "$prog, $what: status 1 (got $E2E_STATUS)" [ "$E2E_STATUS" = 1 ]
    e2e_check "$prog, $what: exactly '$prog: lost the display' ($(e2e_stderr | head -c 300 | tr '\n' '|'))" \
      [ "$(e2e_stderr)" = "$prog: lost the display" ]
    e2e_check "$prog, $what: the row is saved under the letters typed so far" \
      cmp -s "$stage/classic_score_file.dat" <(e2e_table_with AB)
  fi
  e2e_check "$prog, $what: no temporary file left" \
    [ -z "$(find "$stage" -maxdepth 1 -name '*.tmp-*' -print -quit)" ]
done

e2e_finish
