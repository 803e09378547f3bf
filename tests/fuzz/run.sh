#!/usr/bin/env bash
# Runs fuzz targets built by build.sh for a bounded time each, from the committed seeds.
# New inputs go to a scratch corpus, so the committed one stays as it is; a finding is kept
# as crash-*/leak-*/timeout-* in that scratch directory and fails the run.
# Usage: run.sh dir seconds [target...]   (targets: settings alarms playlist m3u)
# where dir holds the targets, or is the build directory given to build.sh.
# TIVORA_FUZZ_FLAGS adds libFuzzer flags.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$1
seconds=$2
shift 2
[ -d "$bin/tests/fuzz" ] && bin="$bin/tests/fuzz"
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(settings alarms playlist m3u)
status=0
# A smaller quarantine and shorter allocation stacks: the readers allocate for every line.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16:malloc_context_size=8}
read -r -a extra <<<"${TIVORA_FUZZ_FLAGS:-}"  # e.g. -max_len=1024 -jobs=2
for t in "${targets[@]}"; do
    work="$bin/work/$t"
    mkdir -p "$work"
    # Every input is written to a file: on a RAM disk, where there is one, as a rewrite syncs.
    scratch=${TMPDIR:-/tmp}
    [ -w /dev/shm ] && scratch=/dev/shm
    TIVORA_FUZZ_DIR=$(mktemp -d "$scratch/tivora-fuzz-$t.XXXXXX")
    export TIVORA_FUZZ_DIR
    if ! "$bin/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$work/" "${extra[@]}" "$work" "$here/corpus/$t" 2>"$work.log"
    then
        status=1
        tail -n 40 "$work.log"
    fi
    rm -rf "$TIVORA_FUZZ_DIR"
    echo "fuzz_$t: $(grep -m1 '^stat::number_of_executed_units' "$work.log" || echo 'no stats')"
done
exit $status
