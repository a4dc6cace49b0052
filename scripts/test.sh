#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the suite, the window and sound
# tests (each starts and stops its own Xvfb), the web edition in headless Chromium, the
# suite again under the address and undefined-behaviour sanitizers, and short fuzz runs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
jobs=$(nproc)
status=0

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON >/dev/null
ninja -C build
(cd build && ctest --output-on-failure -j "$jobs" -LE e2e) || status=1
(cd build && ctest --output-on-failure -L e2e) || status=1

# The web edition in headless Chromium. Debian's emcc needs its own node modules when
# another node comes first on PATH.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C build-web
bash tests/web/run.sh build build-web || status=1

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZEPHALOX_SANITIZE=ON >/dev/null
ninja -C build-asan
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest --output-on-failure -j "$jobs" -LE e2e) || status=1

if [ -x tests/fuzz/run.sh ] || [ -f tests/fuzz/run.sh ]; then
  bash tests/fuzz/run.sh 20 || status=1
fi

if [ $status -eq 0 ]; then echo "all tests passed"; else echo "some tests FAILED"; fi
exit $status
