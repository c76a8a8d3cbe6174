#!/usr/bin/env bash
# Checks the wire test against stand-in checkers on two seeds, one with a
# breaking step (seed 4, a structure member retyped) and one with a
# compatible step (seed 5, a structure member renamed): a checker that
# finds nothing must be caught calling the breaking step compatible, and
# only that one; a checker that reports every definition must pass; without
# a checker the test skips.
#
# usage: check-harness.sh TRANSLATOR GENERATOR

set -u

if [ $# -ne 2 ]; then
    echo "usage: $0 TRANSLATOR GENERATOR" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/morv-compat-harness.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT

status=0
fail()
{
    echo "FAIL: $*"
    status=1
}

wire()
{
    local checker=$1 log=$2
    shift 2
    (cd "$work" && bash "$here/run.sh" -j 2 --keep "$work/kept" --checker "$checker" --translator "$1" \
        --generator "$2" 4 5) > "$work/$log" 2>&1
}

wire "$here/stubs/silent-checker.sh" silent "$@"
if [ $? != 1 ]; then
    fail "the wire test passed a checker that finds nothing"
fi
if ! grep -q '^(a) .*, [1-9][0-9]* of them failed' "$work/silent"; then
    fail "the wire test counted no false \"compatible\" for a checker that finds nothing"
fi
if ! grep -q 'seed 4 FAILED' "$work/silent" || grep -q 'seed 5 FAILED' "$work/silent"; then
    fail "the wire test blamed the wrong step for a checker that finds nothing"
fi
if ! grep -q 'false-compatible t' "$work/silent"; then
    fail "the wire test did not name the exchange that a silent checker called compatible"
fi

if ! wire "$here/stubs/everything-checker.sh" everything "$@"; then
    fail "the wire test failed a checker that reports every definition"
    cat "$work/everything"
fi

bash "$here/run.sh" --checker "" --translator "$1" --generator "$2" 1 1 > "$work/none" 2>&1
if [ $? != 77 ]; then
    fail "the wire test did not skip without a checker"
fi

[ $status = 0 ] && echo "The wire test catches a silent checker and passes one that reports everything"
exit $status
