#!/usr/bin/env bash
# Builds Tivora and runs every test: the logic and widget tests under AddressSanitizer and
# UndefinedBehaviorSanitizer first, then all of them, end to end included, on a plain build.
# Warnings are errors in both builds. The last line is CTest's summary.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/deps.sh" --test

jobs=$(nproc)
# Each build here has a folder of its own (tools/run.sh builds in build/ without the tests),
# and sets every option it relies on, whatever an earlier run left in the cache.
configure() {
    cmake -S "$root" -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTIVORA_WERROR=ON \
        -DTIVORA_BUILD_TESTS=ON "${@:2}" >/dev/null
    cmake --build "$1" -j "$jobs"
}

if [ "${TIVORA_SKIP_SANITIZERS:-0}" != 1 ]; then
    configure "$root/build-asan" -DTIVORA_SANITIZE=ON
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
    export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    (cd "$root/build-asan" && ctest -LE e2e -j "$jobs" --output-on-failure --no-tests=error)
    unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS
fi

# The Debian package, for the test that installs it.
cmake -S "$root" -B "$root/build-pkg" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DTIVORA_BUILD_TESTS=OFF -DTIVORA_WERROR=ON >/dev/null
cmake --build "$root/build-pkg" -j "$jobs"
(cd "$root/build-pkg" && cpack >/dev/null)
TIVORA_PACKAGE=$(ls "$root"/build-pkg/tivora_*.deb | head -n1)
export TIVORA_PACKAGE

configure "$root/build-test" -DTIVORA_SANITIZE=OFF
cd "$root/build-test"
ctest -j "$jobs" --output-on-failure --no-tests=error
