#!/usr/bin/env bash
# Compile fuzzing: for every seed in FIRST..LAST, writes a random valid
# schema (morv_schema_gen), translates it twice in two folders and compares
# the outputs byte for byte, and compiles every generated and sample source
# with each compiler in the three configurations (compile-schema.sh).
#
# usage: run.sh [-j JOBS] [--keep DIR] [--translator PATH] [--generator PATH] FIRST LAST
#
# Defaults: the translator and the generator of build/ in the source tree,
# one job, failing schemas kept under ./compile-fuzz-failures/seed-N (with
# the log of what failed in seed-N/log). MORV_FUZZ_COMPILERS names the
# compilers (default: g++ and clang++, those found). Ends with status 1
# when any seed failed.

set -u

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

jobs=1
keep=$PWD/compile-fuzz-failures
translator=$root/build/src/driver/morv2cppe
generator=$root/build/tests/compile-fuzz/morv_schema_gen
one=0

usage()
{
    echo "usage: $0 [-j JOBS] [--keep DIR] [--translator PATH] [--generator PATH] FIRST LAST" >&2
    exit 2
}

while [ $# -gt 0 ]; do
    case $1 in
    -j)
        [ $# -ge 2 ] || usage
        jobs=$2
        shift 2
        ;;
    -j*)
        jobs=${1#-j}
        shift
        ;;
    --keep)
        [ $# -ge 2 ] || usage
        keep=$2
        shift 2
        ;;
    --translator)
        [ $# -ge 2 ] || usage
        translator=$2
        shift 2
        ;;
    --generator)
        [ $# -ge 2 ] || usage
        generator=$2
        shift 2
        ;;
    --one)
        # Internal: one seed, run by the parallel driver below.
        one=1
        shift
        ;;
    -*) usage ;;
    *) break ;;
    esac
done

isNumber()
{
    case $1 in
    '' | *[!0-9]*) return 1 ;;
    esac
    return 0
}

if [ $one = 1 ]; then
    [ $# -eq 2 ] || usage
else
    if ! { [ $# -eq 2 ] && isNumber "$1" && isNumber "$2" && [ "$1" -le "$2" ]; }; then
        usage
    fi
    if ! isNumber "$jobs" || [ "$jobs" -lt 1 ]; then
        usage
    fi
fi

# The translations run inside the schema folders: relative paths given on
# the command line are taken from the folder the script was started in.
absolute()
{
    case $1 in
    /*) printf '%s\n' "$1" ;;
    *) printf '%s\n' "$PWD/$1" ;;
    esac
}
translator=$(absolute "$translator")
generator=$(absolute "$generator")
keep=$(absolute "$keep")

compilers=()
if [ -n "${MORV_FUZZ_COMPILERS:-}" ]; then
    read -r -a compilers <<< "$MORV_FUZZ_COMPILERS"
else
    for c in g++ clang++; do
        command -v "$c" > /dev/null && compilers+=("$c")
    done
fi

# translateInto SCHEMA OUT: translates the schema's files in its folder into
# OUT (relative to it), so that two copies give the same command lines.
translateInto()
{
    local schema=$1 out=$2 options=() f
    read -r -a options < "$schema/options"
    mkdir -p "$schema/$out"
    while read -r f; do
        [ -n "$f" ] || continue
        if ! (cd "$schema" && "$translator" "${options[@]}" --output-dir "$out" "$f"); then
            echo "FAIL: translation of $f (options: ${options[*]})"
            return 1
        fi
    done < "$schema/translate"
}

# checkSeed SEED WORK: everything for one seed inside WORK; prints what
# failed and returns 1 on a failure.
checkSeed()
{
    local seed=$1 work=$2 status=0 log
    if ! "$generator" "$seed" "$work/schema"; then
        echo "FAIL: the generator failed for seed $seed"
        return 1
    fi
    # The same schema in a second folder: the output must not depend on
    # where the files are.
    cp -r "$work/schema" "$work/again"
    if ! log=$(translateInto "$work/schema" out 2>&1); then
        echo "$log"
        return 1
    fi
    # A schema the generator builds is valid: metadata it puts somewhere the
    # translator ignores is the generator's fault or the translator's.
    if echo "$log" | grep -q 'warning: ignoring invalid\|warning: invalid metadata'; then
        echo "FAIL: the translator ignored metadata of a valid schema"
        echo "$log" | grep 'warning: ignoring invalid\|warning: invalid metadata' | head -n 10
        status=1
    fi
    if ! log=$(translateInto "$work/again" out 2>&1); then
        echo "$log"
        return 1
    fi
    if ! log=$(diff -r "$work/schema/out" "$work/again/out" 2>&1); then
        echo "FAIL: a second translation in another folder wrote other bytes"
        echo "$log" | head -n 20
        status=1
    fi
    rm -rf "$work/schema/out" "$work/again"
    for c in "${compilers[@]}"; do
        if ! log=$(TMPDIR=$work bash "$root/tests/compile/compile-schema.sh" "$translator" "$c" "$root/tests/runtime" \
            "$work/schema" 2>&1); then
            echo "$log" | grep -v '^ok:'
            status=1
        fi
    done
    return $status
}

if [ $one = 1 ]; then
    seed=$1
    results=$2
    work=$(mktemp -d "${TMPDIR:-/tmp}/morv-cfuzz.XXXXXX") || exit 2
    trap 'rm -rf "$work"' EXIT
    trap 'exit 2' HUP INT PIPE TERM
    if log=$(checkSeed "$seed" "$work" 2>&1); then
        touch "$results/pass.$seed"
    else
        mkdir -p "$keep"
        rm -rf "$keep/seed-$seed"
        cp -r "$work/schema" "$keep/seed-$seed"
        rm -rf "$keep/seed-$seed/out"
        echo "$log" > "$keep/seed-$seed/log"
        echo "$log" > "$results/fail.$seed"
        echo "seed $seed FAILED (schema kept in $keep/seed-$seed)"
        # The translator's own warnings are in the log; the first failures
        # are what matters here.
        echo "$log" | grep -A 6 '^FAIL' | head -n 8 | sed 's/^/    /'
    fi
    exit 0
fi

if [ ! -x "$translator" ] || [ ! -x "$generator" ]; then
    echo "$0: no translator at $translator or no generator at $generator (build first)" >&2
    exit 2
fi
if [ ${#compilers[@]} = 0 ]; then
    echo "$0: no C++ compiler found" >&2
    exit 2
fi

results=$(mktemp -d "${TMPDIR:-/tmp}/morv-cfuzz-results.XXXXXX") || exit 2
finished=0
# An interrupted run still says how far it got.
# shellcheck disable=SC2317 # run by the EXIT trap
finish()
{
    if [ "$finished" = 0 ]; then
        echo "Compile fuzzing interrupted: $(find "$results" -name 'pass.*' | wc -l) seed(s) passed," \
            "$(find "$results" -name 'fail.*' | wc -l) failed" >&2
    fi
    rm -rf "$results"
}
trap finish EXIT
trap 'exit 2' HUP INT PIPE TERM

first=$1
last=$2
echo "Compile fuzzing: seeds $first..$last, $jobs job(s), compilers ${compilers[*]}"
seq "$first" "$last" | xargs -P "$jobs" -I{} bash "$0" --one --keep "$keep" --translator "$translator" \
    --generator "$generator" {} "$results"

finished=1
total=$((last - first + 1))
passed=$(find "$results" -name 'pass.*' | wc -l)
failed=$(find "$results" -name 'fail.*' | sed 's/.*fail\.//' | sort -n | tr '\n' ' ')
echo "Compile fuzzing: $passed of $total seed(s) passed"
if [ "$passed" != "$total" ]; then
    echo "Failed seeds: ${failed:-(interrupted)}; schemas in $keep" >&2
    exit 1
fi
exit 0
