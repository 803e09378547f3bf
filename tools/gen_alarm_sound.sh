#!/usr/bin/env bash
# Builds the alarm sound that ships with the program: about ten seconds of a bell-like
# chime that starts gently and grows faster and louder, so it wakes without startling.
# Synthesised with nothing but the Python standard library, then encoded as WMA by
# ffmpeg. Rerunning gives the same file for the same ffmpeg build.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/resources/Default Alarm Sound 1.wma"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

python3 - "$work/alarm.wav" <<'PY'
import array
import math
import sys
import wave

RATE = 44100
LENGTH_S = 10.0
FADE_S = 0.25          # lets the end meet the start without a click when it loops
PEAK = 10 ** (-3 / 20)  # -3 dBFS
# ffmpeg's WMA encoder loses its first frame, so that much silence goes in front and the
# decoded sound still starts from nothing.
LEAD = 2048

# Bell partials: (frequency ratio, level, how much faster than the fundamental it fades).
# The slightly stretched top partial gives the metallic shimmer of a struck bell.
PARTIALS = [(1.0, 1.0, 1.0), (2.0, 0.45, 1.7), (3.0, 0.2, 2.4), (4.07, 0.09, 3.2),
            (0.5, 0.12, 0.8)]
DECAY_S = 0.32
NOTE_S = 1.3
ATTACK_S = 0.004
RELEASE_S = 0.06

def bell(freq):
    n = int(NOTE_S * RATE)
    attack, release = int(ATTACK_S * RATE), int(RELEASE_S * RATE)
    out = array.array("d", bytes(8 * n))
    for ratio, level, speed in PARTIALS:
        w = 2 * math.pi * freq * ratio / RATE
        k = -speed / (DECAY_S * RATE)
        for i in range(n):
            out[i] += level * math.exp(k * i) * math.sin(w * i)
    for i in range(attack):
        out[i] *= i / attack
    for i in range(release):
        out[n - 1 - i] *= i / release
    return out

# A rising major arpeggio, G5 C6 E6, with a high G6 added once it gets urgent.
NOTES = [783.99, 1046.50, 1318.51, 1567.98]
PAN = [-0.25, 0.0, 0.25, 0.1]
tones = [bell(f) for f in NOTES]

total = LEAD + int(LENGTH_S * RATE)
left = array.array("d", bytes(8 * total))
right = array.array("d", bytes(8 * total))

def strike(note, start_s, gain):
    start = LEAD + int(start_s * RATE)
    tone = tones[note]
    angle = (PAN[note] + 1) * math.pi / 4
    gl, gr = gain * math.cos(angle), gain * math.sin(angle)
    for i in range(min(len(tone), total - start)):
        left[start + i] += gl * tone[i]
        right[start + i] += gr * tone[i]

# The motif comes round every 1.6 s at first and every 0.55 s by the end, its notes
# closer together and each round louder.
t = 0.01
while t < 9.3:
    urgency = min(t / 9.3, 1.0)
    gain = 0.35 + 0.65 * urgency
    step = 0.20 - 0.09 * urgency
    notes = [0, 1, 2, 3] if urgency > 0.6 else [0, 1, 2]
    for j, note in enumerate(notes):
        strike(note, t + j * step, gain * (1.0 if j < 3 else 0.8))
    t += 1.6 - 1.05 * urgency

fade = int(FADE_S * RATE)
for i in range(fade):
    g = i / fade
    left[total - 1 - i] *= g
    right[total - 1 - i] *= g

scale = PEAK / max(max(abs(x) for x in left), max(abs(x) for x in right))
pcm = array.array("h", bytes(4 * total))
for i in range(total):
    pcm[2 * i] = round(left[i] * scale * 32767)
    pcm[2 * i + 1] = round(right[i] * scale * 32767)
if sys.byteorder != "little":
    pcm.byteswap()

with wave.open(sys.argv[1], "wb") as f:
    f.setnchannels(2)
    f.setsampwidth(2)
    f.setframerate(RATE)
    f.writeframes(pcm.tobytes())
PY

ffmpeg -hide_banner -loglevel error -y -i "$work/alarm.wav" \
    -bitexact -fflags +bitexact -flags:a +bitexact -map_metadata -1 \
    -c:a wmav2 -b:a 128k -ar 44100 -ac 2 -f asf "$out"
