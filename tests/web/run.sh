#!/usr/bin/env bash
# The browser tests: headless Chromium, driven by puppeteer-core, against the web edition
# served from 127.0.0.1, compared with the desktop renderer's pages.
# Usage: run.sh DESKTOP_BUILD_DIR WEB_BUILD_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
desktop="$(cd "${1:-build}" && pwd)"
web="$(cd "${2:-build-web}" && pwd)"
command -v chromium >/dev/null || {
  echo "run.sh: chromium is missing (scripts/install-deps.sh test)"
  exit 1
}
if [ ! -d "$here/node_modules/puppeteer-core" ]; then
  # puppeteer-core only: it drives the system's Chromium and downloads no browser.
  (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
fi
cd "$here"
ZX_DESKTOP_DIR="$desktop" ZX_WEB_DIR="$web" NODE_PATH="$here/node_modules" \
  node --test --test-reporter=tap test_*.js
