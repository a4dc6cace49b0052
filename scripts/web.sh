#!/usr/bin/env bash
# Installs what is missing, builds the web edition into build-web/ and serves its site folder
# (build-web/site/, the files a static host needs) on http://127.0.0.1:$PORT/, 8000 when
# PORT is unset (Ctrl+C stops the server).
set -euo pipefail
cd "$(dirname "$0")/.."
# python3 comes with the packages; a taken port is then said before the build, not after it.
bash scripts/install-deps.sh web
python3 scripts/web_serve.py --check
# Debian's emcc needs its own node modules when another node comes first on PATH.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C build-web
exec python3 scripts/web_serve.py build-web/site
