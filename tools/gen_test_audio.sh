#!/usr/bin/env bash
# Regenerates the small audio files the player tests open. Output is byte-for-byte
# repeatable for a given ffmpeg build, so a rerun leaves git clean.
set -euo pipefail

out="$(cd "$(dirname "$0")/.." && pwd)/tests/data/audio"
mkdir -p "$out"

# Short enough that a test plays every format through in a couple of seconds,
# long enough that a position strictly between start and end can be observed.
tone="sine=frequency=440:sample_rate=22050:duration=1.5"
ff() { ffmpeg -hide_banner -loglevel error -y "$@"; }
exact=(-bitexact -fflags +bitexact -flags:a +bitexact -map_metadata -1)

ff -f lavfi -i "$tone" "${exact[@]}" -ar 8000 -ac 1 -c:a pcm_s16le "$out/tone.wav"
ff -f lavfi -i "$tone" "${exact[@]}" -ac 1 -c:a libmp3lame -b:a 32k \
    -id3v2_version 0 -write_xing 1 "$out/tone.mp3"
ff -f lavfi -i "$tone" "${exact[@]}" -ac 1 -c:a wmav2 -b:a 32k -f asf "$out/tone.wma"

: >"$out/empty.mp3"

# Seeded noise: looks like nothing a demuxer recognises, yet is identical on every run.
ff -f lavfi -i "anoisesrc=seed=1729:sample_rate=8000:duration=0.5" "${exact[@]}" \
    -f u8 -c:a pcm_u8 "$out/garbage.mp3"

# Cut mid-frame, as a download that stopped part way would leave it.
size=$(stat -c %s "$out/tone.mp3")
head -c $((size * 2 / 5 + 7)) "$out/tone.mp3" >"$out/truncated.mp3"
