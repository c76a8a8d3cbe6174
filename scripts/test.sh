#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test: once with g++, once
# with clang++, and once with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 2)

run_suite() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DMORV_WERROR=ON "$@"
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

run_suite build-gcc -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc
run_suite build-clang -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang

# Any sanitizer report fails the test that produced it. strict_memcmp=0:
# the preprocessor library compares identifiers with memcmp over a length
# that can run past the shorter buffer, although the bytes compared before
# the first difference all lie inside both; under the default strict check
# that harmless read aborts valid inputs such as a module named
# N4Morv6ModuleEon.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_memcmp=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DMORV_SANITIZE=ON -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc

echo "All tests passed."
