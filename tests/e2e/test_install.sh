#!/usr/bin/env bash
# The installed game: `cmake --install` into a scratch prefix and the Debian package
# unpacked into another. Both trees hold what a Debian game holds, the desktop entry
# and the AppStream data validate, and the installed program, started from an unrelated
# folder, shows its real artwork and keeps its score files in the per-user data folder.
# Usage: test_install.sh BUILD_DIR
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
build=$E2E_BUILD
T=$E2E_TMP

# What an install holds, below its prefix.
expected=(
  games/zephalox games/zephalox_silent
  share/applications/org.zephalox.Zephalox.desktop
  share/games/zephalox/graphics/graphics.bmp
  share/games/zephalox/mp3/0.mp3 share/games/zephalox/mp3/2.mp3
  share/games/zephalox/mp3/4.mp3 share/games/zephalox/mp3/8.mp3
  share/icons/hicolor/128x128/apps/zephalox.png share/icons/hicolor/32x32/apps/zephalox.png
  share/icons/hicolor/64x64/apps/zephalox.png
  share/man/man6/zephalox.6.gz share/man/man6/zephalox_silent.6.gz
  share/doc/zephalox/copyright share/doc/zephalox/changelog.gz
  share/metainfo/org.zephalox.Zephalox.metainfo.xml
  share/applications/org.zephalox.Zephalox.Replay.desktop
  share/mime/packages/org.zephalox.Zephalox.Replay.xml
)
want_list() { printf '%s\n' "${expected[@]}" | sort; }

# ---- cmake --install into a prefix --------------------------------------------------
prefix=$T/prefix/usr
if cmake --install "$build" --prefix "$prefix" >"$T/install.log" 2>&1; then
  e2e_pass "cmake --install into a scratch prefix"
else
  e2e_fail "cmake --install"
  cat "$T/install.log"
fi
got=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
e2e_check "the installed files are exactly the expected ones" [ "$got" == "$(want_list)" ]
[ "$got" == "$(want_list)" ] || diff <(want_list) <(echo "$got")
e2e_check "desktop entry validates" desktop-file-validate "$prefix/share/applications/org.zephalox.Zephalox.desktop"
e2e_check "the replay entry validates" desktop-file-validate "$prefix/share/applications/org.zephalox.Zephalox.Replay.desktop"
e2e_check "the replay entry plays the file it is given" \
  grep -qx "Exec=$prefix/games/zephalox --replay %f" "$prefix/share/applications/org.zephalox.Zephalox.Replay.desktop"
if command -v update-mime-database >/dev/null; then
  cp -r "$prefix/share/mime" "$T/mime"
  update-mime-database "$T/mime" >/dev/null 2>&1
  e2e_check "the MIME type knows .zxreplay" grep -q 'application/x-zephalox-replay:\*\.zxreplay' "$T/mime/globs2"
  e2e_check "and a replay's first bytes" grep -q 'application/x-zephalox-replay' "$T/mime/magic"
fi
e2e_check "AppStream metainfo validates" \
  appstreamcli validate --no-net "$prefix/share/metainfo/org.zephalox.Zephalox.metainfo.xml"
e2e_check "desktop entry starts the installed program" \
  grep -qx "Exec=$prefix/games/zephalox" "$prefix/share/applications/org.zephalox.Zephalox.desktop"
for size in 32 64 128; do
  e2e_check "icon ${size}x${size} is a ${size}x${size} PNG" \
    [ "$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print(*struct.unpack(">II", d[16:24]), sep="x") if d[:8]==b"\x89PNG\r\n\x1a\n" else print("no")' \
      "$prefix/share/icons/hicolor/${size}x${size}/apps/zephalox.png")" == "${size}x${size}" ]
done
e2e_check "manual page formats" bash -c "man -l '$prefix/share/man/man6/zephalox.6.gz' 2>/dev/null | grep -q 'F11, Alt+Enter'"
e2e_check "its ENVIRONMENT section names ZEPHALOX_DEBUG" bash -c "man -l '$prefix/share/man/man6/zephalox.6.gz' 2>/dev/null | grep -q ZEPHALOX_DEBUG"
for size in 32 64 128; do
  bytes=$(stat -c %s "$prefix/share/icons/hicolor/${size}x${size}/apps/zephalox.png")
  e2e_check "icon ${size}x${size} is compressed ($bytes bytes, raw $((size * size * 4)))" [ "$bytes" -lt $((size * size)) ]
done
e2e_check "the copyright file is in Debian's machine-readable format" \
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$prefix/share/doc/zephalox/copyright"
e2e_check "and says MIT (Expat)" grep -qx 'License: Expat' "$prefix/share/doc/zephalox/copyright"
e2e_check "the AppStream data says MIT" grep -q '<project_license>MIT</project_license>' \
  "$prefix/share/metainfo/org.zephalox.Zephalox.metainfo.xml"
e2e_check "the desktop entry names the window's class" \
  grep -qx 'StartupWMClass=org.zephalox.Zephalox' "$prefix/share/applications/org.zephalox.Zephalox.desktop"

# ---- the Debian package ----------------------------------------------------------------
pkgdir=$T/pkg
if (cd "$build" && cpack -G DEB -B "$pkgdir" >"$T/cpack.log" 2>&1); then
  e2e_pass "cpack -G DEB"
else
  e2e_fail "cpack -G DEB"
  cat "$T/cpack.log"
fi
deb=$(compgen -G "$pkgdir/zephalox_*.deb" | head -1)
if [[ -n $deb ]]; then
  listed=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./usr/||' | sort)
  e2e_check "the package holds exactly the expected files under /usr" [ "$listed" == "$(want_list)" ]
  [ "$listed" == "$(want_list)" ] || diff <(want_list) <(echo "$listed")
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  e2e_check "the package depends on SDL2" grep -q 'libsdl2-2.0-0' <<<"$depends"
  e2e_check "the package depends on SDL2_mixer" grep -q 'libsdl2-mixer-2.0-0' <<<"$depends"
  e2e_check "the package is a game" [ "$(dpkg-deb -f "$deb" Section)" == games ]
  maintainer=$(dpkg-deb -f "$deb" Maintainer)
  e2e_check "the maintainer is the build's ZEPHALOX_MAINTAINER ($maintainer)" \
    [ "$maintainer" == "$(sed -n 's/^ZEPHALOX_MAINTAINER:STRING=//p' "$build/CMakeCache.txt")" ]
  dpkg-deb -x "$deb" "$T/deb"
  e2e_check "the package's desktop entry starts /usr/games/zephalox" \
    grep -qx 'Exec=/usr/games/zephalox' "$T/deb/usr/share/applications/org.zephalox.Zephalox.desktop"
else
  e2e_fail "no package written"
fi

# ---- the installed program, started from elsewhere ---------------------------------------
e2e_start_xvfb

title=421x30+105+64 # the letters of the ZEPHALOX title on the menu
again=130x9+405+399 # the line under the classic table

# Starts PROGRAM in folder DIR with HOME and XDG_DATA_HOME (empty: unset) as given.
start_installed() {
  local program=$1 dir=$2 home=$3 xdg=$4
  mkdir -p "$dir" "$home"
  (cd "$dir" && export HOME="$home" && { [[ -n $xdg ]] && export XDG_DATA_HOME="$xdg" || unset XDG_DATA_HOME; } &&
    SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy exec "$program" >"$T/installed.out" 2>"$T/installed.err") &
  E2E_PID=$!
  E2E_PIDS+=("$E2E_PID")
}
# Share of lit pixels (per mille) in region WxH+X+Y of a screenshot.
lit() { "$E2E_CONVERT" "$1" -crop "$2" +repage -colorspace gray -threshold 1% -format '%[fx:int(1000*mean)]' info:; }
# Waits up to SECS for region REGION of window WID to be lit (text drawn there).
wait_lit() {
  local wid=$1 region=$2 secs=$3 _
  for _ in $(seq $((secs * 4))); do
    e2e_screenshot "$wid" "$T/poll.png" 2>/dev/null
    (($(lit "$T/poll.png" "$region") >= 40)) && return 0
    sleep 0.25
  done
  return 1
}
# Holds Down, piece after piece, until the game is lost (the GAME OVER label crosses the
# line under the table), then waits out the 160-frame countdown: the play-again question
# or the name prompt stands there then.
drop_until_lost() {
  local wid=$1 _
  for _ in $(seq 60); do
    xdotool keydown Down
    sleep 0.5
    xdotool keyup Down # half a second of dropping
    e2e_screenshot "$wid" "$T/poll.png" 2>/dev/null
    if (($(lit "$T/poll.png" $again) >= 40)); then
      e2e_wait_for 15 question_shown "$wid"
      return
    fi
  done
  return 1
}
# The countdown is over: the line under the table is drawn, with nothing of GAME OVER
# above it.
question_shown() {
  e2e_screenshot "$1" "$T/poll.png" 2>/dev/null &&
    (($(lit "$T/poll.png" $again) >= 40 && $(lit "$T/poll.png" 200x10+390+385) < 5))
}

# The prefix install: a classic game lost, played again (7000 points), lost with a name.
elsewhere=$T/elsewhere
home=$T/home
xdg=$T/xdg
start_installed "$prefix/games/zephalox_silent" "$elsewhere" "$home" "$xdg"
wid=$(e2e_find_window "$E2E_PID") || {
  e2e_fail "installed program: no window"
  cat "$T/installed.err"
  e2e_finish
  exit
}
e2e_focus "$wid"
e2e_wait_settled "$wid" $title || true
cp "$E2E_TMP/settled.png" "$T/menu.png"
e2e_check "installed program started elsewhere shows the real title artwork" [ "$(lit "$T/menu.png" $title)" -ge 40 ]
e2e_press Down
e2e_hold Return 0.1
e2e_wait_settled "$wid" 180x350+90+90 || e2e_fail "the classic game did not slide into place"
e2e_check "first classic game ends at the play-again question" drop_until_lost "$wid"
e2e_hold y 0.1
# The question goes and the next game slides in.
e2e_wait_dark "$wid" $again || e2e_fail "the play-again question did not go"
e2e_wait_settled "$wid" 180x350+90+90 || e2e_fail "the second classic game did not slide into place"
# 7000 points enter the empty table: "PLEASE INPUT YOUR NAME" shows where the
# play-again question will.
e2e_check "second classic game (7000 points) ends at name entry" drop_until_lost "$wid"
xdotool type --delay 120 ace
# The third letter drawn in the new row (the first, at y 75): all three reached the game.
e2e_wait_drawn "$wid" 8x5+416+74 5 150 || e2e_fail "the typed name was not shown"
e2e_hold Return 0.1
data=$xdg/zephalox
e2e_wait_for 10 grep -q ACE "$data/classic_score_file.dat" || true
e2e_wait_for 15 question_shown "$wid" || e2e_fail "no play-again question after the name"
e2e_hold n 0.1
e2e_wait_settled "$wid" $title || e2e_fail "the menu did not come back after N"
e2e_check "the score lands in \$XDG_DATA_HOME/zephalox" grep -q 7000 "$data/classic_score_file.dat"
e2e_check "with the typed name" grep -q ACE "$data/classic_score_file.dat"
e2e_check "the data folder is private (0700)" [ "$(stat -c %a "$data")" == 700 ]
e2e_check "nothing lands in the working folder" [ -z "$(ls -A "$elsewhere")" ]
e2e_check "nothing lands in the home folder" [ -z "$(ls -A "$home")" ]
e2e_close_window "$wid" "$E2E_PID"
e2e_wait_exit "$E2E_PID" 10
e2e_check "installed program quits with status 0" [ "$E2E_STATUS" == 0 ]

# The unpacked package, XDG_DATA_HOME unset: the default ~/.local/share/zephalox.
if [[ -x $T/deb/usr/games/zephalox_silent ]]; then
  home2=$T/home2
  start_installed "$T/deb/usr/games/zephalox_silent" "$T/elsewhere2" "$home2" ""
  if wid=$(e2e_find_window "$E2E_PID"); then
    e2e_focus "$wid"
    e2e_wait_settled "$wid" $title || true
    cp "$E2E_TMP/settled.png" "$T/menu2.png"
    e2e_check "unpacked package shows the real title artwork" [ "$(lit "$T/menu2.png" $title)" -ge 40 ]
    e2e_check "its data folder defaults to ~/.local/share/zephalox (0700)" \
      [ "$(stat -c %a "$home2/.local/share/zephalox" 2>/dev/null)" == 700 ]
    e2e_close_window "$wid" "$E2E_PID"
    e2e_wait_exit "$E2E_PID" 10
  else
    e2e_fail "unpacked package: no window"
    cat "$T/installed.err"
  fi
fi

# Started beside its artwork (a graphics/ folder in the working folder), the game keeps
# its files there and makes no data folder.
stage=$(e2e_stage)
start_installed "$build/zephalox_silent" "$stage" "$T/home3" "$T/xdg3"
if wid=$(e2e_find_window "$E2E_PID"); then
  e2e_wait_drawn "$wid" $title || e2e_fail "build program: the menu was not drawn"
  e2e_close_window "$wid" "$E2E_PID"
  e2e_wait_exit "$E2E_PID" 10
  e2e_check "started beside its artwork it makes no data folder" [ ! -e "$T/xdg3/zephalox" ]
else
  e2e_fail "build program: no window"
fi

e2e_finish
