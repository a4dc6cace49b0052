#!/usr/bin/env bash
# A pad alone plays the desktop game: the real host in a real X server, with SDL's
# virtual game controller standing in for a pad (tests/tools/pad_play.cpp).
# Usage: test_pads.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh"
e2e_init "${1:-}"
[[ -x $E2E_BUILD/tests/pad_play ]] || { echo "FAIL: no tests/pad_play in $E2E_BUILD"; exit 1; }
e2e_start_xvfb

# Scores go to a scratch folder; the artwork is the build's.
play=$E2E_TMP/play
mkdir -p "$play"
ln -s "$E2E_BUILD/graphics" "$play/graphics"
e2e_check "a classic game played, a name typed and the pad plugged in again with the pad alone" \
  env -C "$play" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy HOME="$play" "$E2E_BUILD/tests/pad_play"
e2e_check "the name reached the classic table" grep -q '^CB' "$play/classic_score_file.dat"
e2e_finish
