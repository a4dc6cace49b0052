#!/usr/bin/env bash
# The README's install and uninstall lines, one by one, on a fresh copy of the sources: a
# player runs scripts/run.sh (which builds and starts the game), root installs the build into a
# system prefix, the player installs it into a home prefix and makes the package; the
# package is lintian-clean (`lintian --pedantic -E`: no error, no warning); the uninstall
# lines then leave nothing of the game in either prefix.
# As root the player is the unprivileged `nobody`; as anyone else both are the caller and
# the root step is skipped. Usage: test_package.sh BUILD_DIR (only its tests' helpers
# are used: the copy builds itself).
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh"
e2e_init "${1:-}"
src=$(cd "$here/../.." && pwd)
T=$E2E_TMP
chmod 755 "$T"

# ---- A fresh copy: what a clone of this tree holds ---------------------------------------
clone=$T/zephalox
mkdir "$clone"
# shellcheck disable=SC2016 # the loop is sh's own script, expanded by sh, not here
if ! (cd "$src" && git ls-files -z --cached --others --exclude-standard | xargs -0 -r sh -c \
  'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh | tar --null -T - -cf -) | tar -C "$clone" -xf -; then
  e2e_fail "copying the sources (a git tree is needed)"
  e2e_finish
  exit
fi
[[ -e $clone/build ]] && {
  e2e_fail "the copy already holds a build folder"
  e2e_finish
  exit
}
home=$T/home
mkdir -p "$home"
if [[ $(id -u) == 0 ]]; then
  player=nobody
  chown -R "$player" "$clone" "$home"
  as_player() { runuser -u "$player" -- env HOME="$home" PATH="$PATH" "$@"; }
else
  player=$(id -un)
  as_player() { env HOME="$home" "$@"; }
fi
echo "player: $player"
# The player's commands start here, not in the caller's folder, which may be closed to
# them (a checkout under /root, mode 0700).
cd "$T" || exit 1
build=$clone/build

# ---- bash scripts/run.sh: builds, then starts the game (closed again here) ---------------
e2e_start_xvfb
(cd "$clone" && as_player env DISPLAY="$DISPLAY" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
  bash scripts/run.sh >"$T/run.log" 2>&1) &
runpid=$!
E2E_PIDS+=("$runpid")
wid=$(timeout 600 xdotool search --sync --onlyvisible --name '^ZEPHALOX$' 2>/dev/null | head -1)
if [[ -n $wid ]]; then
  e2e_pass "run.sh builds and starts the game"
  gamepid=$(xprop -id "$wid" _NET_WM_PID | awk '{ print $3 }')
  sleep 1
  kill -TERM "$gamepid"
else
  e2e_fail "run.sh: no game window"
  tail -n 30 "$T/run.log"
fi
e2e_wait_exit "$runpid" 30
e2e_check "run.sh ends with the game's status 0 (got $E2E_STATUS)" [ "$E2E_STATUS" = 0 ]
e2e_stop_xvfb

# ---- sudo cmake --install build --prefix /usr/local ----------------------------------------
if [[ $(id -u) == 0 ]]; then
  sys=$T/sys/usr/local
  if cmake --install "$build" --prefix "$sys" >"$T/sys.log" 2>&1; then
    e2e_pass "root installs run.sh's build into a system prefix"
  else
    e2e_fail "root's install"
    cat "$T/sys.log"
  fi
  e2e_check "the system install has the icons" [ -s "$sys/share/icons/hicolor/64x64/apps/zephalox.png" ]
  e2e_check "its desktop entry starts $sys/games/zephalox" \
    grep -qx "Exec=$sys/games/zephalox" "$sys/share/applications/org.zephalox.Zephalox.desktop"
  others=$(find "$build" ! -user "$player" ! -name install_manifest.txt | head -5)
  e2e_check "root's install wrote nothing into the build folder but CMake's list (${others:-none})" [ -z "$others" ]
else
  echo "skip: not root, no system-wide install"
fi

# ---- cmake --install build --prefix ~/.local, as the player ------------------------------
if as_player cmake --install "$build" --prefix "$home/.local" >"$T/user.log" 2>&1; then
  e2e_pass "the player installs into ~/.local after root did"
else
  e2e_fail "the player's install"
  cat "$T/user.log"
fi
e2e_check "the home install's desktop entry starts ~/.local/games/zephalox" \
  grep -qx "Exec=$home/.local/games/zephalox" "$home/.local/share/applications/org.zephalox.Zephalox.desktop"
e2e_check "the home install is the player's" [ -z "$(find "$home/.local" ! -user "$player" | head -1)" ]

# ---- (cd build && cpack -G DEB) -----------------------------------------------------------
if (cd "$build" && as_player cpack -G DEB >"$T/cpack.log" 2>&1); then
  e2e_pass "cpack -G DEB"
else
  e2e_fail "cpack"
  tail -n 30 "$T/cpack.log"
fi
deb=$build/zephalox_0.9.0_amd64.deb
e2e_check "the package is where the README says ($deb)" [ -s "$deb" ]

# ---- lintian ------------------------------------------------------------------------------
if command -v lintian >/dev/null && [[ -s $deb ]]; then
  as_player lintian --pedantic -I -E "$deb" >"$T/lintian.txt" 2>"$T/lintian.err"
  cat "$T/lintian.txt"
  errors=$(grep -c '^E:' "$T/lintian.txt")
  warnings=$(grep -c '^W:' "$T/lintian.txt")
  e2e_check "lintian --pedantic -E: $errors errors, $warnings warnings" [ "$errors" = 0 -a "$warnings" = 0 ]
  e2e_check "lintian ran on it ($(head -c 200 "$T/lintian.err"))" [ ! -s "$T/lintian.err" ]
else
  e2e_fail "lintian is not installed (scripts/install-deps.sh test installs it)"
fi

# ---- the uninstall lines: nothing of the game is left in either prefix ---------------------
ours() { find "$1" ! -type d | grep -E 'zephalox|Zephalox' | head -3 | paste -sd ' '; }
if as_player bash "$clone/scripts/uninstall.sh" "$home/.local" >"$T/uninstall.log" 2>&1; then
  left=$(ours "$home/.local")
  e2e_check "scripts/uninstall.sh ~/.local leaves nothing of the game (${left:-nothing})" [ -z "$left" ]
else
  e2e_fail "the player's uninstall"
  cat "$T/uninstall.log"
fi
if [[ $(id -u) == 0 ]]; then
  bash "$clone/scripts/uninstall.sh" "$sys" >>"$T/uninstall.log" 2>&1
  left=$(ours "$T/sys")
  e2e_check "scripts/uninstall.sh /usr/local leaves nothing of the game (${left:-nothing})" [ -z "$left" ]
fi

e2e_finish
