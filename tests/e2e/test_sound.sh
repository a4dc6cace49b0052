#!/usr/bin/env bash
# The sound build plays its effects through a real audio device (SDL's disk driver
# writes what it mixes to a file); the silent build opens no audio device at all and
# links no sound library. Usage: test_sound.sh BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
build=$E2E_BUILD
work=$E2E_TMP

# ---- Linking: only zephalox links SDL2_mixer ---------------------------------------
[[ -x $build/zephalox_silent ]] || {
  echo "FAIL: no zephalox_silent in $build"
  exit 1
}
if readelf -d "$build/zephalox_silent" | grep NEEDED | grep -qi mixer ||
  ldd "$build/zephalox_silent" | grep -qi SDL2_mixer; then
  e2e_fail "zephalox_silent links SDL2_mixer"
else
  e2e_pass "zephalox_silent does not link SDL2_mixer"
fi
if [[ ! -x $build/zephalox ]]; then
  echo "SKIP: no zephalox (built without SDL2_mixer)"
  e2e_finish
  exit
fi
if readelf -d "$build/zephalox" | grep NEEDED | grep -q 'libSDL2_mixer'; then
  e2e_pass "zephalox links SDL2_mixer"
else
  e2e_fail "zephalox does not link SDL2_mixer"
fi

e2e_start_xvfb

# A program of the build in a staged folder with SDL's disk audio writing to RAW.
start_with_disk_audio() {
  local name=$1 raw=$2 dir
  dir=$(e2e_stage)
  (cd "$dir" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$raw \
    exec "$build/$name" >"$work/$name.out" 2>&1) &
  E2E_PID=$!
  E2E_PIDS+=("$E2E_PID")
}

# Menu -> campaign (Enter), skip the opening (Enter), then hold Down so pieces drop
# quickly and land. Writes the seconds since T0 of each step to $work/NAME.times.
play_some() {
  local name=$1 t0=$2 wid
  mark() { awk -v now="$(date +%s.%N)" -v t0="$t0" -v what="$1" 'BEGIN { print what, now - t0 }' >>"$work/$name.times"; }
  wid=$(e2e_find_window "$E2E_PID") && e2e_focus "$wid"
  e2e_wait_settled "$wid" 421x46+105+61 || e2e_fail "$name: the menu did not slide into place"
  mark menu_enter
  e2e_hold Return 0.1
  # The opening runs: it offers PRESS ENTER TO SKIP (blinking, under the hull).
  e2e_wait_drawn "$wid" 110x7+280+451 15 100 || e2e_fail "$name: the opening did not offer the skip"
  mark skip_enter
  e2e_hold Return 0.1
  # The cable delivers the first piece with a zap: the first sound in the recording (the
  # silent program records none, and its Down held long covers the cable too).
  if [[ $name == sound ]]; then
    e2e_wait_for 15 sound_recorded "$work/sound.raw" || e2e_fail "$name: no sound when the cable came down"
  fi
  mark drop_start
  e2e_hold Down 8 # pieces dropped and landing for 8 s
}
sound_recorded() { # RAW: a sample louder than about -40 dBFS has been written
  python3 - "$1" 2>/dev/null <<'PY'
import array, sys
data = open(sys.argv[1], "rb").read()
samples = array.array("h", data[: len(data) // 2 * 2])
sys.exit(0 if any(abs(v) > 300 for v in samples) else 1)
PY
}

# ---- zephalox: the recorded output has sound after play begins -----------------------
raw=$work/sound.raw
t0=$(date +%s.%N)
start_with_disk_audio zephalox "$raw"
game_pid=$E2E_PID
play_some sound "$t0"
e2e_close_window "" "$game_pid"
e2e_wait_exit "$game_pid" 10
# Closing the window in play shuts the mixer down with the rest.
e2e_check "zephalox ends cleanly when closed (status $E2E_STATUS)" test "$E2E_STATUS" = 0

if [[ ! -s $raw ]]; then
  e2e_fail "zephalox wrote no audio through the disk driver"
  cat "$work/zephalox.out"
else
  # Windows of 50 ms of s16le stereo at 44100 Hz: the loud ones, and the levels.
  python3 - "$raw" "$work/sound.times" >"$work/sound.report" <<'PY' || e2e_fail "recorded sound: $(tail -1 "$work/sound.report")"
import math, struct, sys
data = open(sys.argv[1], "rb").read()
times = {k: float(v) for k, v in (line.split() for line in open(sys.argv[2]))}
n = len(data) // 4
left = struct.unpack("<%dh" % (2 * n), data[: n * 4])[0::2]
rate = 44100
win = rate // 20  # 50 ms
def db(x): return 20 * math.log10(x / 32768.0) if x > 0 else -999.0
# Loud windows (above about -40 dBFS), grouped into bursts of [first, last) sample.
bursts = []
for i in range(0, n, win):
    if max(abs(v) for v in left[i:i + win]) > 300:
        if bursts and i - bursts[-1][1] <= win:
            bursts[-1][1] = i + win
        else:
            bursts.append([i, i + win])
def measure(a, b):
    seg = left[a:b]
    pk = max(abs(v) for v in seg)
    rms = math.sqrt(sum(v * v for v in seg) / len(seg))
    loud = [v for v in seg if abs(v) > pk / 8]
    # Zero crossings a second while it sounds: low for the thud, high for the zap.
    crossings = sum(1 for x, y in zip(seg, seg[1:]) if (x < 0) != (y < 0))
    return pk, rms, crossings * rate / max(1, len(loud))
peak_all = max((abs(v) for v in left), default=0)
print("recorded %.2f s, peak %.1f dBFS, %d bursts" % (n / rate, db(peak_all), len(bursts)))
found = []
for a, b in bursts:
    pk, rms, zc = measure(a, b)
    found.append((a / rate, pk, zc))
    print("  %.2f..%.2f s  peak %.1f dBFS  rms %.1f dBFS  %5.0f crossings/s" %
          (a / rate, b / rate, db(pk), db(rms), zc))
errors = []
if not found:
    errors.append("no sound at all")
else:
    # The menu and the opening dialogue play nothing; the first effect is the zap
    # when the skipped opening's cable delivers the first piece.
    if found[0][0] < times["skip_enter"] - 0.3:
        errors.append("sound at %.2f s, before the opening was skipped" % found[0][0])
    if found[0][2] < 1000:
        errors.append("the first effect is not the bright zap")
    thuds = [f for f in found[1:] if f[2] < 600]
    if not thuds:
        errors.append("no low thud of a landing piece after the zap")
    # A lone effect, levelled at -12 dBFS and played at the default "75 %" (190 of
    # 255, SDL's master volume 95 of 128): about -14.5 dBFS.
    if not -20.0 <= db(found[0][1]) <= -9.0:
        errors.append("the lone zap peaks at %.1f dBFS, not about -14.5" % db(found[0][1]))
if errors:
    print("; ".join(errors)); sys.exit(1)
print("fine")
PY
  cat "$work/sound.report"
  if grep -q '^fine$' "$work/sound.report"; then e2e_pass "zephalox plays its effects"; fi
fi

# ---- zephalox_silent: never opens an audio device --------------------------------------
raw=$work/silent.raw
t0=$(date +%s.%N)
start_with_disk_audio zephalox_silent "$raw"
game_pid=$E2E_PID
play_some silent "$t0"
alive=0
kill -0 "$game_pid" 2>/dev/null && alive=1
e2e_close_window "" "$game_pid"
e2e_wait_exit "$game_pid" 10
if [[ $alive != 1 ]]; then
  e2e_fail "zephalox_silent did not keep running"
  cat "$work/zephalox_silent.out"
elif [[ -e $raw ]]; then
  e2e_fail "zephalox_silent opened an audio device ($raw exists)"
else
  e2e_pass "zephalox_silent opened no audio device"
fi
e2e_finish
