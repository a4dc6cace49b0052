#!/usr/bin/env bash
# Installs what is missing, builds the web edition into build-web/ and serves it on
# http://127.0.0.1:8000/ (Ctrl+C stops the server).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh web
# Debian's emcc needs its own node modules when another node comes first on PATH.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C build-web
echo "ZEPHALOX: open http://127.0.0.1:8000/"
exec python3 -m http.server 8000 --bind 127.0.0.1 --directory build-web
