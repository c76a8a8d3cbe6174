#!/usr/bin/env bash
# Shows that the compile harness rejects a broken source and cleans up
# after itself: runs compile-schema.sh --expect-failure on the given schema
# (whose broken snippet names ::Zeq::NoSuchType) with a private temporary
# folder, which must be empty afterwards.
#
# usage: check-harness.sh TRANSLATOR COMPILER RUNTIME_DIR SCHEMA_DIR

set -u

if [ $# -ne 4 ]; then
    echo "usage: $0 TRANSLATOR COMPILER RUNTIME_DIR SCHEMA_DIR" >&2
    exit 2
fi

here=$(cd "$(dirname "$0")" && pwd)
parent=$(mktemp -d "${TMPDIR:-/tmp}/morv-harness.XXXXXX") || exit 2

output=$(TMPDIR=$parent bash "$here/compile-schema.sh" "$1" "$2" "$3" "$4" --expect-failure 2>&1)
status=$?
echo "$output"
# The rejection must come from the broken snippet, not from anything else.
if [ $status = 0 ] && ! echo "$output" | grep -q NoSuchType; then
    echo "FAIL: a compilation failed, but not on the broken snippet"
    status=1
fi

left=$(ls -A "$parent")
if [ -n "$left" ]; then
    echo "FAIL: the harness left files behind: $left"
    rm -rf "$parent"
    exit 1
fi
rmdir "$parent"
exit $status
