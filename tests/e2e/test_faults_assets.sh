#!/usr/bin/env bash
# The real programs with their files broken or gone and no audio device. Without a
# readable sprite sheet a program shows one message box naming every place it looked,
# prints the same line (signed with its own name) and ends with status 1; with no display
# it only prints the line. With broken sounds and score files, or no audio device, each
# opens its window, keeps drawing, ends cleanly when closed and leaves the score files it
# found exactly as they were; ZEPHALOX_DEBUG=1 lets the sound library's own complaints
# through. Usage: test_faults_assets.sh BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
build=$E2E_BUILD
work=$E2E_TMP

# -noreset: each case's program is the server's only client, so without it the server
# regenerates between cases; about once in twenty runs a case's message box then did not
# appear, the program having found no display to show it on.
e2e_start_xvfb 1024x768 24 -noreset

# Starts NAME in DIR with SDL's audio driver AUDIO (and more VAR=VALUE settings); sets
# E2E_PID. The program runs from a copy in DIR when DIR holds one, so that nothing sits
# beside it either.
start_in() {
  local name=$1 dir=$2 audio=$3 exe=$build/$1
  shift 3
  [[ -x $dir/$name ]] && exe=$dir/$name
  (cd "$dir" && exec env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER="$audio" "$@" \
    "$exe" >"$work/$name.out" 2>"$work/$name.err") &
  E2E_PID=$!
  E2E_PIDS+=("$E2E_PID")
}

# One run: window, frames, close, exit status 0, score files untouched, and on stderr
# exactly the lines MESSAGES (newline-separated; none when empty), each the program's own.
run_case() {
  local what=$1 name=$2 dir=$3 audio=$4 messages=${5:-} pid wid changed before after
  before=$(cd "$dir" && { cat hi_score_file.dat classic_score_file.dat 2>/dev/null || true; } | md5sum)
  start_in "$name" "$dir" "$audio"
  pid=$E2E_PID
  if ! wid=$(e2e_find_window "$pid"); then
    e2e_fail "$what: no window mapped within 10 s"
    cat "$work/$name.err"
    return
  fi
  e2e_pass "$what: window mapped"
  e2e_wait_drawn "$wid" 421x46+105+61 || e2e_fail "$what: the menu was not drawn"
  cp "$E2E_TMP/drawn.png" "$work/a.png"
  e2e_wait_new_picture "$wid" "$work/a.png" || true
  cp "$E2E_TMP/newer.png" "$work/b.png"
  changed=$(e2e_pixels_differing "$work/a.png" "$work/b.png")
  e2e_check "$what: frames keep coming ($changed pixels changed)" [ "$changed" -gt 0 ]
  e2e_close_window "$wid" "$pid"
  e2e_wait_exit "$pid" 5
  e2e_check "$what: ends with status 0 when closed (got $E2E_STATUS)" [ "$E2E_STATUS" = 0 ]
  after=$(cd "$dir" && { cat hi_score_file.dat classic_score_file.dat 2>/dev/null || true; } | md5sum)
  e2e_check "$what: score files untouched" [ "$before" = "$after" ]
  e2e_check "$what: prints $(printf '%s' "${messages:-nothing}" | tr '\n' ';') (got: $(tr '\n' ';' <"$work/$name.err" | head -c 400))" \
    [ "$(cat "$work/$name.err")" = "$messages" ]
}

# The message box of a program that cannot start: SDL draws it in a child process of
# its own, as a window titled ZEPHALOX. Prints its id; status 1 when none maps in 10 s.
find_message_box() {
  local _ id
  for _ in $(seq 100); do
    id=$(xwininfo -root -tree | awk '/"ZEPHALOX"/ { print $1; exit }')
    [[ -n $id ]] && {
      echo "$id"
      return 0
    }
    sleep 0.1
  done
  return 1
}

# Program EXE, started in DIR, cannot read its sheet: one box, the line, status 1.
sheet_case() {
  local what=$1 exe=$2 dir=$3 line=$4 box pid
  (cd "$dir" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy exec "$exe" >"$work/sheet.out" 2>"$work/sheet.err") &
  pid=$!
  E2E_PIDS+=("$pid")
  if box=$(find_message_box); then
    e2e_pass "$what: a message box"
    e2e_check "$what: the box is the only window (no game window opened)" \
      [ "$(xwininfo -root -tree | grep -c '^ *0x.*"ZEPHALOX"')" = 1 ]
    e2e_check "$what: stderr is the line ($(head -c 300 "$work/sheet.err"))" \
      [ "$(cat "$work/sheet.err")" = "$line" ]
    xdotool windowfocus "$box" 2>/dev/null || true
    xdotool key Return
  else
    e2e_fail "$what: no message box ($(head -c 300 "$work/sheet.err"))"
  fi
  e2e_wait_exit "$pid" 10
  e2e_check "$what: ends with status 1 once the box is closed (got $E2E_STATUS)" [ "$E2E_STATUS" = 1 ]
  # Without a display: the line alone, at once.
  local status=0 start=$SECONDS
  (cd "$dir" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 "$exe" \
    >/dev/null 2>"$work/nodisplay.err") || status=$?
  e2e_check "$what, no display: status 1 (got $status) within 5 s" [ "$status" = 1 -a $((SECONDS - start)) -le 5 ]
  e2e_check "$what, no display: only the line ($(head -c 300 "$work/nodisplay.err"))" \
    [ "$(cat "$work/nodisplay.err")" = "$line" ]
}

programs=(zephalox_silent)
[[ -x $build/zephalox ]] && programs+=(zephalox)

for prog in "${programs[@]}"; do
  # Nothing at all in the working directory nor beside the program: no sheet, no
  # sounds, no score files. The program's folder is the working folder, named once.
  empty=$(mktemp -d "$work/empty.XXXX")
  cp "$build/$prog" "$empty/"
  sheet_case "$prog with no files" "$empty/$prog" "$empty" \
    "$prog: cannot find the sprite sheet; looked for $empty/graphics/graphics.bmp and $work/share/games/zephalox/graphics/graphics.bmp"

  # A garbage sheet in the working folder, the program elsewhere (the build folder,
  # whose sheet is never reached): the one it found.
  broken=$(mktemp -d "$work/broken.XXXX")
  mkdir -p "$broken/graphics" "$broken/mp3"
  head -c 9270 /dev/urandom >"$broken/graphics/graphics.bmp"
  sheet_case "$prog with a garbage sheet" "$build/$prog" "$broken" \
    "$prog: cannot read the sprite sheet $broken/graphics/graphics.bmp"

  # An installed layout whose sheet cannot be read (mode 000 means nothing to root, so a
  # folder in its place): every place named, normalised.
  inst=$(mktemp -d "$work/inst.XXXX")
  mkdir -p "$inst/games" "$inst/share/games/zephalox/graphics/graphics.bmp" "$inst/run"
  cp "$build/$prog" "$inst/games/"
  sheet_case "$prog installed, its sheet a folder" "$inst/games/$prog" "$inst/run" \
    "$prog: cannot find the sprite sheet; looked for $inst/run/graphics/graphics.bmp, $inst/games/graphics/graphics.bmp and $inst/share/games/zephalox/graphics/graphics.bmp"

  # The real sheet, but garbage sounds and garbage score files.
  junk=$(e2e_stage)
  for n in 0 2 4 8; do head -c 3000 /dev/urandom >"$junk/mp3/$n.mp3"; done
  head -c 20000 /dev/urandom >"$junk/hi_score_file.dat"
  head -c 20000 /dev/urandom >"$junk/classic_score_file.dat"
  run_case "$prog with garbage sounds and score files" "$prog" "$junk" dummy
done

# No audio device: SDL cannot start the audio driver it is told to use; nor ALSA, which
# finds no sound card here and would fill stderr with its own complaints.
if [[ -x $build/zephalox ]]; then
  run_case "zephalox with no audio device" zephalox "$(e2e_stage)" zephalox-no-such-driver
  if ! aplay -l 2>/dev/null | grep -q '^card'; then
    run_case "zephalox with ALSA and no sound card" zephalox "$(e2e_stage)" alsa
    # Asked for, the libraries' own words come through.
    start_in zephalox "$(e2e_stage)" alsa ZEPHALOX_DEBUG=1
    pid=$E2E_PID
    if wid=$(e2e_find_window "$pid"); then
      e2e_wait_drawn "$wid" 421x46+105+61 || e2e_fail "ZEPHALOX_DEBUG=1: the menu was not drawn"
      e2e_close_window "$wid" "$pid"
      e2e_wait_exit "$pid" 5
      e2e_check "ZEPHALOX_DEBUG=1: ALSA's own lines reach stderr ($(head -c 200 "$work/zephalox.err" | tr '\n' ';'))" \
        grep -q ALSA "$work/zephalox.err"
      e2e_check "ZEPHALOX_DEBUG=1: and the game still ends with status 0 (got $E2E_STATUS)" [ "$E2E_STATUS" = 0 ]
    else
      e2e_fail "ZEPHALOX_DEBUG=1: no window"
    fi
  fi
fi

e2e_finish
