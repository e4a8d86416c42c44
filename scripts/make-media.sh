#!/usr/bin/env bash
# Re-creates the program's own sounds and pictures beside the program
# (deploy/resources/). They are drawn and synthesised here, so they are ours;
# see deploy/resources/README.md. Needs python3 and ImageMagick's `convert`.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
res=$root/deploy/resources
mkdir -p "$res/sounds" "$res/images/virtual-bg"

python3 - "$res/sounds" <<'PY'
import math, struct, sys, wave

def write(path, samples, rate=16000):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples))

def tone(freqs, seconds, rate=16000, volume=0.35):
    n = int(seconds * rate)
    out = []
    for i in range(n):
        t = i / rate
        # Short fade in and out, so no click at either end.
        env = min(1.0, i / (0.01 * rate), (n - i) / (0.02 * rate))
        out.append(volume * env * sum(math.sin(2 * math.pi * f * t) for f in freqs) / len(freqs))
    return out

def silence(seconds, rate=16000):
    return [0.0] * int(seconds * rate)

# Ringtone: two rising two-note chimes and a pause, 3 s; the engine loops it.
ring = []
for _ in range(2):
    ring += tone([659.25, 1318.5], 0.18) + tone([783.99, 1567.98], 0.18) + tone([987.77, 1975.5], 0.32) + silence(0.22)
ring += silence(3.0 - len(ring) / 16000)
write(sys.argv[1] + "/ringtone.wav", ring)

# Speaker test: a 440 Hz / 880 Hz pair of beeps, 2 s.
speaker = tone([440.0], 0.4) + silence(0.2) + tone([880.0], 0.4) + silence(0.2) + tone([440.0, 880.0], 0.6) + silence(0.2)
write(sys.argv[1] + "/speaker.wav", speaker)
PY

img=$res/images
# Default call background: a dark blue gradient with a faint diagonal texture.
convert -size 1280x720 gradient:'#1d2b44'-'#0b1220' \
  \( -size 1280x720 pattern:left30 -negate -fill '#ffffff' -colorize 0 -alpha set -channel A -evaluate set 4% +channel \) \
  -compose over -composite -strip -quality 82 "$img/background.jpg"
# Audio-only picture: the same ground with a simple speaker and sound waves.
convert -size 640x360 gradient:'#22324f'-'#101a2c' \
  -fill '#d8e2f0' -stroke none -draw "rectangle 250,150 280,210" -draw "polygon 280,150 330,115 330,245 280,210" \
  -fill none -stroke '#d8e2f0' -strokewidth 8 \
  -draw "path 'M 350,145 A 45,45 0 0,1 350,215'" -draw "path 'M 372,118 A 80,80 0 0,1 372,242'" \
  -strip -quality 85 "$img/audio_mode_pic.jpg"
# Default user picture: a grey head-and-shoulders silhouette on light grey.
convert -size 200x200 xc:'#dfe3ea' -fill '#9aa3b2' -stroke none \
  -draw "circle 100,80 100,45" -draw "ellipse 100,200 70,65 180,360" \
  -strip -quality 88 "$img/default_user_header.jpg"
# First virtual background: a soft two-colour studio wall.
convert -size 1280x720 gradient:'#5d7a8c'-'#24323d' \
  \( -size 1280x720 radial-gradient:'#ffffff'-'#000000' -alpha set -channel A -evaluate set 18% +channel \) \
  -compose screen -composite -strip -quality 82 "$img/virtual-bg/vbg-01.jpg"
