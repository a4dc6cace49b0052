#!/usr/bin/env bash
# The desktop game beyond a US keyboard, in a real X server: a pad alone plays it (SDL's
# virtual game controller standing in for one) and binds a button on the controls screen,
# and on a German keyboard the key labelled Y is the game's Y (tests/tools/input_play.cpp).
# Usage: test_input.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh"
e2e_init "${1:-}"
[[ -x $E2E_BUILD/tests/input_play ]] || {
  echo "FAIL: no tests/input_play in $E2E_BUILD"
  exit 1
}
e2e_start_xvfb

# Scores go to a scratch folder; the artwork is the build's.
play=$E2E_TMP/play
mkdir -p "$play"
ln -s "$E2E_BUILD/graphics" "$play/graphics"
e2e_check "with the pad alone: a classic game played, a name typed, the pad plugged in again; a button bound on the controls screen" \
  env -C "$play" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy HOME="$play" "$E2E_BUILD/tests/input_play" \
  --gtest_filter='PadPlay.*'

e2e_check "the name reached the classic table" grep -q '^CB' "$play/classic_score_file.dat"
# Xvfb goes back to its first keymap whenever its last client leaves, which is why a
# setxkbmap on its own seems to change nothing: a client holds the display meanwhile.
xdotool sleep 120 &
E2E_PIDS+=($!)
e2e_check "the X server's keyboard is German" setxkbmap -layout de
e2e_check "on a German keyboard the key labelled Y is Y, the one labelled Z is not" \
  env SDL_VIDEODRIVER=x11 "$E2E_BUILD/tests/input_play" --gtest_filter='LabelledKeys.*'
e2e_finish
