#!/usr/bin/env bash
# Builds the libFuzzer targets of the data file readers into the directory given (default:
# build-fuzz beside the sources; the targets land in its tests/fuzz), with clang and its
# address and undefined-behaviour sanitizers: a CMake build of its own with TIVORA_BUILD_FUZZ,
# which compiles only the few sources each reader needs. TIVORA_FUZZ_CXX names the compiler
# of a new build directory. Usage: build.sh [out-dir]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${1:-$root/build-fuzz}

# Configured once: after that the build itself notices a changed CMakeLists.txt.
if [ ! -f "$out/CMakeCache.txt" ]; then
    cxx=${TIVORA_FUZZ_CXX:-$(command -v clang++-14 || command -v clang++)}
    launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    generator=()
    command -v ninja >/dev/null && generator=(-G Ninja)
    cmake -S "$root" -B "$out" "${generator[@]}" -DCMAKE_CXX_COMPILER="$cxx" \
        -DCMAKE_BUILD_TYPE=Debug -DTIVORA_BUILD_FUZZ=ON -DTIVORA_BUILD_TESTS=OFF \
        -DTIVORA_BUILD_BENCH=OFF -DTIVORA_SANITIZE=OFF -DTIVORA_WERROR=ON "${launcher[@]}" \
        >/dev/null
fi
cmake --build "$out" --target tivora_fuzz
echo "fuzz targets in $out/tests/fuzz"
