#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test: once with g++, once
# with clang++, and once with AddressSanitizer and UndefinedBehaviorSanitizer;
# then builds the example consumer against an installed copy, compiles the
# code of a fixed range of random schemas, and fuzzes the translator and the
# generated readers for a fixed time.
# usage: test.sh [-j N | --jobs N]   (default: every core)
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc 2>/dev/null || echo 2)
while [ $# -gt 0 ]; do
    case "$1" in
    -j | --jobs)
        [ $# -ge 2 ] || { echo "usage: $0 [-j N | --jobs N]" >&2; exit 2; }
        jobs=$2
        shift 2
        ;;
    -j[0-9]* | --jobs=[0-9]*)
        jobs=${1#-j}
        jobs=${jobs#--jobs=}
        shift
        ;;
    *)
        echo "usage: $0 [-j N | --jobs N]" >&2
        exit 2
        ;;
    esac
done
case "$jobs" in
'' | *[!0-9]* | 0)
    echo "$0: the jobs count must be a positive number, not \`$jobs'" >&2
    exit 2
    ;;
esac

bash scripts/setup.sh --tests

run_suite() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DMORV_WERROR=ON "$@"
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

run_suite build-gcc -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc
# The tests of users' builds (recipes, package, editor files) check the
# project's files more than the compiled translator; they run once, in the
# g++ suite, and pick both compilers themselves where they need them. The
# clang++ suite does not compile the generated code again either: its
# freeze.digest proves the clang-built translator writes the same bytes,
# which the g++ suite compiles and runs with both compilers, and the
# sanitizer suite with sanitizers.
run_suite build-clang -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
    -DMORV_RECIPE_TESTS=OFF -DMORV_GENERATED_CODE_TESTS=OFF

# Any sanitizer report fails the test that produced it. strict_memcmp=0:
# the preprocessor library compares identifiers with memcmp over a length
# that can run past the shorter buffer, although the bytes compared before
# the first difference all lie inside both; under the default strict check
# that harmless read aborts valid inputs such as a module named
# N4Morv6ModuleEon.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_memcmp=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DMORV_SANITIZE=ON -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc \
    -DMORV_RECIPE_TESTS=OFF

# The translator as a user gets it: installed into a fresh prefix, found
# through its CMake package by the example consumer, which is built and run.
install_work=$(mktemp -d)
trap 'rm -rf "$install_work"' EXIT
cmake --install build-gcc --prefix "$install_work/prefix"
cmake -S examples/consumer -B "$install_work/build" -G Ninja -DCMAKE_PREFIX_PATH="$install_work/prefix" \
    -DZEQE_INCLUDE_DIR="$PWD/tests/runtime"
cmake --build "$install_work/build" -j "$jobs"
"$install_work/build/greeter"
rm -rf "$install_work"
trap - EXIT

# Random valid schemas over several files, translated twice (the outputs
# must be equal) and compiled with both compilers in the three
# configurations: a fixed range of seeds, a few minutes on two cores. A
# failing schema is kept in build-gcc/compile-fuzz-failures/seed-N.
bash tests/compile-fuzz/run.sh -j "$jobs" --translator build-gcc/src/driver/morv2cppe \
    --generator build-gcc/tests/compile-fuzz/morv_schema_gen --keep build-gcc/compile-fuzz-failures 1 40

# Bounded fuzzing runs from the seed corpus, four minutes in all: text for
# the in-process translation, text built to be accepted (it reaches the
# generator far more often), the preprocessor stage in front of the
# translation (slow, it forks for every input), and the generated readers.
# libFuzzer ends with a non-zero status on a crash, a leak, a sanitizer report, a timeout or
# running out of memory; the end of its log is shown and the script fails.
# The input that did it is kept in build-fuzz/fuzz-artifacts/ (it belongs
# under tests/fuzz/regressions/, which the test suite replays, once the fault
# is fixed). New inputs go to copies of the corpus, so the runs leave the
# source tree as it was.
cmake -S . -B build-fuzz -G Ninja -DMORV_WERROR=ON -DMORV_FUZZ=ON -DMORV_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang
cmake --build build-fuzz -j "$jobs" --target morv_fuzz morv_fuzz_builder morv_fuzz_preprocess morv_fuzz_wire
fuzz_work=$(mktemp -d)
trap 'rm -rf "$fuzz_work"' EXIT
rm -rf build-fuzz/fuzz-artifacts
mkdir -p build-fuzz/fuzz-artifacts

run_fuzzer() {
    local name=$1 seconds=$2 seeds=$3
    shift 3
    mkdir "$fuzz_work/$name"
    if [ "$seeds" = seeds ]; then
        cp tests/fuzz/corpus/* "$fuzz_work/$name/"
    fi
    echo "Fuzzing with $name for $seconds seconds"
    if ! "build-fuzz/tests/fuzz/$name" -dict=tests/fuzz/morv.dict -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=build-fuzz/fuzz-artifacts/ "$@" \
        "$fuzz_work/$name" > "build-fuzz/$name.log" 2>&1; then
        tail -n 80 "build-fuzz/$name.log"
        echo "$name found a fault; its input is in build-fuzz/fuzz-artifacts/" >&2
        return 1
    fi
    grep -E '^(stat::number_of_executed_units|Done)' "build-fuzz/$name.log"
}
run_fuzzer morv_fuzz 90 seeds
# The builder's input is a string of choices, for which the text seeds mean
# nothing; it starts empty, and long inputs are allowed from the start.
run_fuzzer morv_fuzz_builder 60 empty -len_control=0 -max_len=1024
run_fuzzer morv_fuzz_preprocess 30 seeds

# The generated readers on hostile bytes. Its seeds are the encodings of
# sample values, which the harness writes into its corpus folder first (and
# checks: each is read back). The memory limits are low, so that a reader
# that allocates much for few bytes is a finding; ASan's quarantine is kept
# small, or its freed blocks alone would reach the RSS limit.
mkdir "$fuzz_work/morv_fuzz_wire"
echo "Fuzzing with morv_fuzz_wire for 60 seconds"
if ! MORV_WIRE_SEEDS="$fuzz_work/morv_fuzz_wire" ASAN_OPTIONS="$ASAN_OPTIONS:quarantine_size_mb=64" \
    build-fuzz/tests/fuzz/morv_fuzz_wire -max_total_time=60 -timeout=10 -rss_limit_mb=256 -malloc_limit_mb=64 \
    -print_final_stats=1 -artifact_prefix=build-fuzz/fuzz-artifacts/ "$fuzz_work/morv_fuzz_wire" \
    > build-fuzz/morv_fuzz_wire.log 2>&1; then
    tail -n 80 build-fuzz/morv_fuzz_wire.log
    echo "morv_fuzz_wire found a fault; its input is in build-fuzz/fuzz-artifacts/" >&2
    exit 1
fi
grep -E '^(stat::number_of_executed_units|Done)' build-fuzz/morv_fuzz_wire.log

echo "All tests passed."
