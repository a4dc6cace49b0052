#!/usr/bin/env bash
# Removes what `cmake --install build --prefix PREFIX` put there, and nothing else: the
# files of the layout in cmake/install.cmake and the game's own folders. Shared folders
# (games/, share/applications/, ...) stay even when empty, as a system keeps them; score
# files in ~/.local/share/zephalox are the player's and stay too.
# Usage: uninstall.sh PREFIX (sudo for a system prefix such as /usr/local)
set -euo pipefail
prefix=${1:?usage: uninstall.sh PREFIX (as for cmake --install --prefix)}
[ -x "$prefix/games/zephalox" ] || [ -d "$prefix/share/games/zephalox" ] ||
  {
    echo "uninstall.sh: no ZEPHALOX installed under $prefix" >&2
    exit 1
  }
files=(games/zephalox games/zephalox_silent
  share/applications/org.zephalox.Zephalox.desktop
  share/applications/org.zephalox.Zephalox.Replay.desktop
  share/mime/packages/org.zephalox.Zephalox.Replay.xml
  share/metainfo/org.zephalox.Zephalox.metainfo.xml
  share/man/man6/zephalox.6.gz share/man/man6/zephalox_silent.6.gz)
for size in 32 64 128; do files+=("share/icons/hicolor/${size}x${size}/apps/zephalox.png"); done
for f in "${files[@]}"; do rm -f "$prefix/$f"; done
rm -rf "$prefix/share/games/zephalox" "$prefix/share/doc/zephalox"
echo "removed ZEPHALOX from $prefix"
