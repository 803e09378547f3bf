#!/usr/bin/env bash
# Builds Tivora in Release, runs the logic benchmarks, then measures the real program under
# Xvfb with openbox beside the baselines built in the same run, and last the alarm latency
# when bench/alarm_latency.py is there. Each figure is printed with its baseline and target.
#
# BENCH_BUILD_DIR (build-bench), BENCH_JOBS (all cores), BENCH_RUNS, BENCH_IDLE_SECONDS and
# BENCH_PLAY_SECONDS adjust the run; arguments are passed to the Google Benchmark program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/deps.sh" --test

build="${BENCH_BUILD_DIR:-$root/build-bench}"
jobs="${BENCH_JOBS:-$(nproc)}"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTIVORA_BUILD_TESTS=OFF -DTIVORA_SANITIZE=OFF \
    -DTIVORA_BUILD_BENCH=ON "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$jobs" --target tivora tivora_bench bare_window bare_play first_frame

echo "== Logic benchmarks (Google Benchmark; medians of 5 repetitions)"
json="$build/bench/logic.json"
"$build/bench/tivora_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_out="$json" --benchmark_out_format=json "$@"

echo
echo "== The program as a user runs it"
python3 "$root/bench/measure.py" --tivora "$build/tivora" \
    --bare-window "$build/bench/bare_window" --bare-play "$build/bench/bare_play" \
    --first-frame "$build/bench/first_frame" --bench-json "$json"

if [ -f "$root/bench/alarm_latency.py" ]; then
    echo
    echo "== Alarm latency: minute boundary to sound at the audio server"
    TIVORA_BIN="$build/tivora" TIVORA_SOURCE_DIR="$root" python3 "$root/bench/alarm_latency.py"
fi

echo
echo "== Resume latency: PrepareForSleep(false) to the sound of an alarm slept through"
TIVORA_BIN="$build/tivora" TIVORA_SOURCE_DIR="$root" python3 "$root/bench/resume_latency.py"
