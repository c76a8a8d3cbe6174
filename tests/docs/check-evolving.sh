#!/usr/bin/env bash
# Runs morv-compat on every before/after pair of the schema-evolution guide
# and compares what it prints with what the guide shows; then checks that
# the guide has a section with a shown finding for every rule.
#
#   check-evolving.sh MORV-COMPAT GUIDE
#
# A pair is one or more ```zeq before blocks and ```zeq after blocks. Without
# a file name on the fence the two versions are before.zeq and after.zeq;
# with one (```zeq before shop/Item.zeq) they are files of the folders
# before/ and after/, which are then compared as folders. When the next
# non-blank line after the last block of the pair opens a ```text block,
# that block holds the exact standard output expected, and the status must
# be 1; without one the pair must be compatible: no output, status 0.
# Standard error must stay empty.
#
# A rule's section is a heading "### RULE_ID"; some pair in it must show a
# finding of that rule.
set -uo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 MORV-COMPAT GUIDE" >&2
    exit 2
fi
compat=$1
guide=$2
if [ ! -x "$compat" ]; then
    echo "$0: no morv-compat at $compat" >&2
    exit 2
fi
if [ ! -r "$guide" ]; then
    echo "$0: cannot read $guide" >&2
    exit 2
fi
case $compat in
    /*) ;;
    *) compat=$PWD/$compat ;;
esac

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

pairs=0
failures=0
declare -A shown   # rule -> 1 once its section shows a finding of it
declare -A section # rule -> line of its heading
heading=

fail() {
    echo "$guide:$1: $2"
    failures=$((failures + 1))
}

# The pair being read: its folder, where it starts, and whether its blocks
# name files.
pair=
pair_start=0
pair_folders=0
pair_has_after=0

start_pair() {
    pairs=$((pairs + 1))
    pair="$work/pair$pairs"
    mkdir -p "$pair/before" "$pair/after"
    pair_start=$1
    pair_folders=0
    pair_has_after=0
}

# run_pair HAS_EXPECTED: compares the pair's run with $work/expected.txt.
run_pair() {
    local has_expected=$1 status=0
    local old=before.zeq new=after.zeq
    if [ "$pair_folders" = 1 ]; then
        old=before
        new=after
    fi
    (cd "$pair" && exec "$compat" "$old" "$new") > "$work/actual.txt" 2> "$work/stderr" || status=$?
    [ "$has_expected" = 1 ] || : > "$work/expected.txt"
    local want=0
    [ -s "$work/expected.txt" ] && want=1
    if [ -s "$work/stderr" ]; then
        fail "$pair_start" "morv-compat wrote to standard error:"
        sed 's/^/    /' "$work/stderr"
    fi
    if ! cmp -s "$work/expected.txt" "$work/actual.txt"; then
        fail "$pair_start" "findings differ from the guide (- guide, + morv-compat):"
        diff -u --label guide --label morv-compat "$work/expected.txt" "$work/actual.txt" | sed 's/^/    /'
    fi
    if [ "$status" -ne "$want" ]; then
        fail "$pair_start" "status $status, expected $want"
    fi
    if [ -n "$heading" ] && grep -q ": $heading: " "$work/actual.txt"; then
        shown[$heading]=1
    fi
    pair=
    pair_has_after=0
}

# States: outside, in a version block, pending (a pair may go on or end),
# in its expected block, in another fenced block.
state=outside
lineno=0
target=
while IFS= read -r text || [ -n "$text" ]; do
    lineno=$((lineno + 1))
    if [ "$state" = pending ]; then
        if [ -z "${text//[[:space:]]/}" ]; then
            continue
        fi
        case $text in
            '```text')
                if [ "$pair_has_after" = 0 ]; then
                    fail "$lineno" "a text block before the pair has an after version"
                fi
                : > "$work/expected.txt"
                state=expected
                continue
                ;;
            '```zeq before'* | '```zeq after'*)
                state=outside
                ;;
            *)
                run_pair 0
                state=outside
                ;;
        esac
    fi
    case $state in
        outside)
            case $text in
                '### '*)
                    heading=${text#'### '}
                    if [[ "$heading" =~ ^[A-Z][A-Z_]*[A-Z]$ ]]; then
                        section[$heading]=$lineno
                    else
                        heading=
                    fi
                    ;;
                '```zeq before'* | '```zeq after'*)
                    read -r -a words <<< "${text#'```zeq'}"
                    side=${words[0]}
                    if [ "$side" = before ] && [ "$pair_has_after" = 1 ]; then
                        run_pair 0
                    fi
                    [ -n "$pair" ] || start_pair "$lineno"
                    [ "$side" = after ] && pair_has_after=1
                    if [ "${#words[@]}" -gt 1 ]; then
                        pair_folders=1
                        target="$pair/$side/${words[1]}"
                        mkdir -p "$(dirname "$target")"
                    else
                        target="$pair/$side.zeq"
                    fi
                    : > "$target"
                    state=version
                    ;;
                '```text'*)
                    fail "$lineno" "a text block that follows no pair"
                    state=other
                    ;;
                '```'*)
                    if [ -n "$pair" ]; then
                        run_pair 0
                    fi
                    state=other
                    ;;
            esac
            ;;
        version)
            if [ "$text" = '```' ]; then
                state=pending
            else
                printf '%s\n' "$text" >> "$target"
            fi
            ;;
        expected)
            if [ "$text" = '```' ]; then
                run_pair 1
                state=outside
            else
                printf '%s\n' "$text" >> "$work/expected.txt"
            fi
            ;;
        other)
            if [ "$text" = '```' ]; then
                state=outside
            fi
            ;;
    esac
done < "$guide"

case $state in
    pending) run_pair 0 ;;
    outside) [ -z "$pair" ] || run_pair 0 ;;
    *) fail "$lineno" "the guide ends inside a fenced block" ;;
esac

rules=$("$compat" --list-rules | cut -f1)
if [ -z "$rules" ]; then
    fail "$lineno" "morv-compat --list-rules printed no rule"
fi
for rule in $rules; do
    if [ -z "${section[$rule]+x}" ]; then
        fail "$lineno" "no section \"### $rule\""
    elif [ -z "${shown[$rule]+x}" ]; then
        fail "${section[$rule]}" "the section of $rule shows no finding of it"
    fi
done

if [ "$pairs" -eq 0 ]; then
    fail "$lineno" "no before/after pairs found"
fi
if [ "$failures" -ne 0 ]; then
    echo "$failures problem(s) in $pairs pair(s) of $guide"
    exit 1
fi
echo "$pairs pair(s) of $guide give the findings shown"
