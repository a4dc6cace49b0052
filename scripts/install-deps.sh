#!/usr/bin/env bash
# Installs the Debian packages the game needs, only those that are missing.
# Usage: install-deps.sh [run|test|web]
set -euo pipefail
what=${1:-run}
# GoogleTest too: the build folder is always configured with its tests.
pkgs=(cmake ninja-build g++ libsdl2-dev libsdl2-mixer-dev libx11-dev zlib1g-dev libgtest-dev)
if [ "$what" = test ]; then
  pkgs+=(libbenchmark-dev clang libclang-rt-14-dev xvfb xauth xdotool imagemagick
         x11-utils openbox sox libsox-fmt-mp3 lame binutils python3 emscripten chromium
         desktop-file-utils appstream dpkg-dev man-db lintian clang-format-14)
  # Node and npm from elsewhere (a newer node in /usr/bin) serve as well as Debian's.
  command -v node >/dev/null || pkgs+=(nodejs)
  command -v npm >/dev/null || pkgs+=(npm)
fi
if [ "$what" = web ]; then
  pkgs=(cmake ninja-build g++ zlib1g-dev emscripten python3 gzip)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
