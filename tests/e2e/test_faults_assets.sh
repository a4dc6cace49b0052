#!/usr/bin/env bash
# The real programs in a real window with their files broken or gone and no audio device:
# each opens its window, keeps drawing, ends cleanly when closed and leaves the score
# files it found exactly as they were. Usage: test_faults_assets.sh BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
build=$E2E_BUILD
work=$E2E_TMP

e2e_start_xvfb

# Starts NAME in DIR with SDL's audio driver AUDIO; sets E2E_PID.
start_in() {
  local name=$1 dir=$2 audio=$3
  (cd "$dir" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=$audio \
     exec "$build/$name" >"$work/$name.out" 2>"$work/$name.err") &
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
  sleep 0.8
  e2e_screenshot "$wid" "$work/a.png"
  sleep 0.4
  e2e_screenshot "$wid" "$work/b.png"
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

programs=(zephalox_silent)
[[ -x $build/zephalox ]] && programs+=(zephalox)

for prog in "${programs[@]}"; do
  # Nothing at all beside the program: no sheet, no sounds, no score files.
  empty=$(mktemp -d "$work/empty.XXXX")
  run_case "$prog with no files" "$prog" "$empty" dummy "zephalox: cannot read graphics/graphics.bmp"

  # A garbage sheet, garbage sounds, garbage score files.
  broken=$(mktemp -d "$work/broken.XXXX")
  mkdir -p "$broken/graphics" "$broken/mp3"
  head -c 9270 /dev/urandom >"$broken/graphics/graphics.bmp"
  for n in 0 2 4 8; do head -c 3000 /dev/urandom >"$broken/mp3/$n.mp3"; done
  head -c 20000 /dev/urandom >"$broken/hi_score_file.dat"
  head -c 20000 /dev/urandom >"$broken/classic_score_file.dat"
  run_case "$prog with garbage files" "$prog" "$broken" dummy "zephalox: cannot read graphics/graphics.bmp"
done

# No audio device: SDL cannot start the audio driver it is told to use; nor ALSA, which
# finds no sound card here and would fill stderr with its own complaints.
if [[ -x $build/zephalox ]]; then
  run_case "zephalox with no audio device" zephalox "$(e2e_stage)" zephalox-no-such-driver
  if ! aplay -l 2>/dev/null | grep -q '^card'; then
    run_case "zephalox with ALSA and no sound card" zephalox "$(e2e_stage)" alsa
  fi
fi

e2e_finish
