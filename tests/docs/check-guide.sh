#!/usr/bin/env bash
# Translates every example of the language guide and compares what the
# translator says with what the guide shows.
#
#   check-guide.sh MORV2CPPE GUIDE
#
# An example is a fenced block opened with ```morv. Words after "morv" on
# the fence line are a file name (a word ending in .zeq; example.zeq when
# none is given) and options for the translator (words starting with "-").
# When the next non-blank line after the block opens a ```text block, that
# block holds the exact standard output expected; the status must then be 1
# when some line is an error (file:line: followed by anything but
# "warning: "), else 0. An example without a text block must translate with
# status 0, print nothing, and write its header and source file. Standard
# error must stay empty for every example.
#
# Each example is translated in a fresh folder holding it and every named
# file shown before it (so an example can include an earlier one). The
# translator prints full paths; the folder's path is cut from its output,
# leaving the file names the guide shows.
set -uo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 MORV2CPPE GUIDE" >&2
    exit 2
fi
translator=$1
guide=$2
if [ ! -x "$translator" ]; then
    echo "$0: no translator at $translator" >&2
    exit 2
fi
if [ ! -r "$guide" ]; then
    echo "$0: cannot read $guide" >&2
    exit 2
fi
case $translator in
    /*) ;;
    *) translator=$PWD/$translator ;;
esac

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/shared"

examples=0
failures=0

fail() {
    echo "$guide:$1: $2"
    failures=$((failures + 1))
}

# check LINE NAME OPTIONS HAS_EXPECTED: translates $work/example.src as NAME
# and compares with $work/expected.txt when HAS_EXPECTED is 1.
check() {
    local line=$1 name=$2 options=$3 has_expected=$4
    examples=$((examples + 1))
    local dir="$work/run$examples"
    mkdir "$dir"
    cp -R "$work/shared/." "$dir/"
    cp "$work/example.src" "$dir/$name"
    # Later examples see this file under its name.
    if [ "$name" != example.zeq ]; then
        cp "$work/example.src" "$work/shared/$name"
    fi

    local status=0
    # Options are single words by construction; word splitting is wanted.
    # shellcheck disable=SC2086
    (cd "$dir" && exec "$translator" $options "$name") > "$work/stdout" 2> "$work/stderr" || status=$?
    local physical
    physical=$(cd "$dir" && pwd -P)
    local out
    out=$(cat "$work/stdout"; echo x)
    out=${out%x}
    out=${out//"$physical/"/}
    out=${out//"$dir/"/}
    printf '%s' "$out" > "$work/actual.txt"

    if [ -s "$work/stderr" ]; then
        fail "$line" "example wrote to standard error:"
        sed 's/^/    /' "$work/stderr"
    fi

    local want_status=0
    if [ "$has_expected" = 1 ]; then
        if awk '/^[^: ]+\.zeq:[0-9]+: / && !/^[^: ]+\.zeq:[0-9]+: warning: / { found = 1 }
                END { exit !found }' "$work/expected.txt"; then
            want_status=1
        fi
    else
        : > "$work/expected.txt"
    fi

    if ! cmp -s "$work/expected.txt" "$work/actual.txt"; then
        fail "$line" "messages differ from the guide (- guide, + translator):"
        diff -u --label guide --label translator "$work/expected.txt" "$work/actual.txt" | sed 's/^/    /'
    fi
    if [ "$status" -ne "$want_status" ]; then
        fail "$line" "status $status, expected $want_status"
    fi
    if [ "$want_status" -eq 0 ] && [ "$status" -eq 0 ]; then
        local base=${name%.*}
        if [ ! -f "$dir/$base.h" ] || [ ! -f "$dir/$base.cpp" ]; then
            fail "$line" "no $base.h and $base.cpp were written"
        fi
    fi
}

# Reading states: outside any block, inside a morv block, after a morv block
# (waiting to see whether a text block follows), inside its text block,
# inside some other fenced block.
state=outside
lineno=0
start=0
name=
options=
while IFS= read -r text || [ -n "$text" ]; do
    lineno=$((lineno + 1))
    if [ "$state" = pending ]; then
        if [ -z "${text//[[:space:]]/}" ]; then
            continue
        fi
        if [ "$text" = '```text' ]; then
            : > "$work/expected.txt"
            state=expected
            continue
        fi
        check "$start" "$name" "$options" 0
        state=outside
    fi
    case $state in
        outside)
            case $text in
                '```morv' | '```morv '*)
                    start=$lineno
                    name=example.zeq
                    options=
                    read -r -a words <<< "${text#'```morv'}"
                    for word in "${words[@]}"; do
                        case $word in
                            *.zeq) name=$word ;;
                            -*) options="$options $word" ;;
                            *) fail "$lineno" "unknown word \`$word' after \`\`\`morv" ;;
                        esac
                    done
                    : > "$work/example.src"
                    state=example
                    ;;
                '```text'*)
                    fail "$lineno" "a text block that follows no example"
                    state=other
                    ;;
                '```'*)
                    state=other
                    ;;
            esac
            ;;
        example)
            if [ "$text" = '```' ]; then
                state=pending
            else
                printf '%s\n' "$text" >> "$work/example.src"
            fi
            ;;
        expected)
            if [ "$text" = '```' ]; then
                check "$start" "$name" "$options" 1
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
    pending) check "$start" "$name" "$options" 0 ;;
    outside) ;;
    *) fail "$lineno" "the guide ends inside a fenced block" ;;
esac

if [ "$examples" -eq 0 ]; then
    fail "$lineno" "no examples found"
fi
if [ "$failures" -ne 0 ]; then
    echo "$failures problem(s) in $examples example(s) of $guide"
    exit 1
fi
echo "$examples example(s) of $guide translate as shown"
