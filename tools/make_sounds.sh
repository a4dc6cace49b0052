#!/usr/bin/env bash
# Synthesises the game's four sound effects into assets/mp3/ (or the folder given).
#   4  a soft thud: a piece lands
#   2  a bright zap: flashes, alerts, the gate opening
#   0  a deep boom: conquered rows and defeat
#   8  a pop: a cell bursting
# Each is mono 44100 Hz, peak-levelled to -12 dBFS so four at once cannot clip, and
# encoded by lame with its Info header so decoders trim it to its exact length.
# Needs sox and lame. Deterministic: the noise is seeded (sox -R).
set -euo pipefail

out=${1:-"$(cd "$(dirname "$0")/.." && pwd)/assets/mp3"}
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

SOX=(sox -R -q -n -r 44100 -c 1 -b 16)

# 4: a low sine that drops in pitch, with a short burst of muffled noise for the knock.
"${SOX[@]}" "$tmp/4a.wav" synth 0.16 sine 150:55 fade q 0.002 0.16 0.14
"${SOX[@]}" "$tmp/4b.wav" synth 0.05 brownnoise lowpass 700 fade q 0.001 0.05 0.045
sox -R -q -m -v 0.6 "$tmp/4a.wav" -v 0.4 "$tmp/4b.wav" "$tmp/4.wav" lowpass 1200 gain -n -12

# 2: a square wave sweeping down fast, brightened by a second voice an octave up.
"${SOX[@]}" "$tmp/2a.wav" synth 0.22 square 2400:500 fade h 0.002 0.22 0.15
"${SOX[@]}" "$tmp/2b.wav" synth 0.22 sine 4800:1000 fade h 0.002 0.22 0.18
sox -R -q -m -v 0.55 "$tmp/2a.wav" -v 0.4 "$tmp/2b.wav" "$tmp/2.wav" lowpass 9000 gain -n -13

# 0: a long low rumble of filtered noise under a falling sub tone.
"${SOX[@]}" "$tmp/0a.wav" synth 0.6 brownnoise lowpass 400 lowpass 400 fade q 0.004 0.6 0.54
"${SOX[@]}" "$tmp/0b.wav" synth 0.5 sine 90:35 fade q 0.003 0.5 0.42
sox -R -q -m -v 0.55 "$tmp/0a.wav" -v 0.45 "$tmp/0b.wav" "$tmp/0.wav" gain -n -12

# 8: a short rising blip with a sharp edge.
"${SOX[@]}" "$tmp/8.wav" synth 0.07 sine 500:1500 fade q 0.001 0.07 0.06 gain -n -12

for n in 0 2 4 8; do
  lame --quiet -m m -b 64 "$tmp/$n.wav" "$out/$n.mp3"
done
echo "wrote $out/{0,2,4,8}.mp3"
