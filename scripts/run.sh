#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game from the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
ninja -C build zephalox zephalox_silent assets
cd build
exec ./zephalox "$@"
