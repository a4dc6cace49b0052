#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game from the build folder.
# The folder is configured exactly as scripts/test.sh does it (tests included), so the
# one-test recipe of HACKING.md works right after this; only what the game and an install
# need is built here (target `game`: the programs, artwork, sounds, icons, documents).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON >/dev/null
ninja -C build game
cd build
exec ./zephalox "$@"
