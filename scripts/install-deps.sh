#!/usr/bin/env bash
# Installs the Debian packages the game needs, only those that are missing.
# Usage: install-deps.sh [run|test|web]
# apt's own progress goes to a log that is shown in full only when the install fails; the
# terminal gets one line naming what is installed.
set -euo pipefail
what=${1:-run}
# GoogleTest too: the build folder is always configured with its tests. `file` and
# dpkg-dev (dpkg-shlibdeps) are what `cpack -G DEB` needs for the package's Depends.
pkgs=(cmake ninja-build g++ libsdl2-dev libsdl2-mixer-dev libx11-dev zlib1g-dev libgtest-dev
  file dpkg-dev)
if [ "$what" = test ]; then
  pkgs+=(libbenchmark-dev clang libclang-rt-14-dev xvfb xauth xdotool imagemagick
    x11-utils openbox sox libsox-fmt-mp3 lame binutils python3 emscripten chromium chromium-sandbox
    desktop-file-utils appstream man-db lintian clang-format-14 shfmt shellcheck black)
  # chromium-sandbox: Chromium's own sandbox, where the kernel's (user namespaces) is not
  # there, as in a chroot; without it a user's Chromium will not start.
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
# sudo drops DEBIAN_FRONTEND from the environment, so it is passed through env.
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -o Dpkg::Use-Pty=0)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
echo "installing: ${missing[*]} (and what they need; this takes a few minutes)"
if ! "${apt[@]}" update >"$log" 2>&1 ||
  ! "${apt[@]}" install -y --no-install-recommends "${missing[@]}" >>"$log" 2>&1; then
  cat "$log" >&2
  echo "install-deps.sh: apt-get could not install the packages (its output is above)" >&2
  exit 1
fi
echo "installed: $(grep -c '^Setting up ' "$log") packages"
