#!/usr/bin/env bash
# Checks the schema generator of the compile fuzzer: one seed writes the
# same bytes twice, and the seeds that scripts/test.sh runs (1 to 40) reach
# every construct the fuzzer is meant to cover, so that a change to the
# generator cannot quietly drop one.
#
# usage: check-generator.sh GENERATOR

set -u

if [ $# -ne 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 GENERATOR" >&2
    exit 2
fi
gen=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/morv-schemagen.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT

status=0
for seed in 3 17; do
    "$gen" $seed "$work/a$seed" && "$gen" $seed "$work/b$seed" || exit 1
    if ! diff -r "$work/a$seed" "$work/b$seed"; then
        echo "FAIL: seed $seed wrote different schemas"
        status=1
    fi
done
if diff -r -q "$work/a3" "$work/a17" > /dev/null; then
    echo "FAIL: seeds 3 and 17 wrote the same schema"
    status=1
fi

"$gen" --summary 1 40 > "$work/summary" || exit 1
while read -r construct; do
    [ -n "$construct" ] || continue
    if ! grep -q -F -x -e "$construct" <(sed -E 's/ +[0-9]+ +[0-9]+$//' "$work/summary"); then
        echo "FAIL: seeds 1 to 40 have no \`$construct'"
        status=1
    fi
done << 'LIST'
file includes another
guard #pragma once
guard #ifndef
module nested
module reopened
string mark on module
string mark cpp:type:wstring
string mark cpp:type:string
string mark on sequence element
string mark on a sequence in parameter
enum
const of bool
const of byte
const of short
const of int
const of long
const of float
const of double
const of string
const of an enumeration
struct
local struct
sequence of bool
sequence of string
sequence of Object
sequence of class
sequence of proxy
sequence of struct
sequence of sequence
local sequence
dictionary key string
dictionary key enum
dictionary key struct
dictionary key sequence
dictionary value class
local dictionary
cpp:type on sequence ::std::list
cpp:type on sequence ::std::deque
cpp:type on in parameter ::std::vector<bool>
cpp:type on out parameter ::std::list
cpp:type on result ::std::deque
cpp:type on struct ::std::vector
cpp:type on class ::std::list
cpp:array on in parameter
cpp:array on out parameter
cpp:range on in parameter
cpp:range:array on in parameter
cpp:range:<type> on in parameter ::std::list
exception extends
exception extends one of another file
local exception extends non-local
class extends a class of another file
class implements several interfaces
interface with several bases
class declaration
interface declaration
class defined after its declaration in another file
local class
local interface
protected data member
in parameter
out parameter
operation result
operation throws
operation ami
operation amd
class ami
interface amd
operation deprecate
class or interface deprecate
operation cpp:const
operation idempotent
operation nonmutating
name Morv keyword (escaped)
name C++ keyword
name risky
name escaped without need
relative name
option --impl
option --dll-export
option --include-dir
file named after its interface
LIST
exit $status
