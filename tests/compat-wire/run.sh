#!/usr/bin/env bash
# The compatibility checker held to the wire. For every seed in FIRST..LAST:
# morv_compat_gen writes a schema and one evolution step of it (OLD, NEW);
# the checker judges the pair (--format json --category wire); both
# versions are translated and built into programs with the runtime
# stand-in; every value, request, reply, user exception and class graph is
# exchanged both ways (OLD encodes or calls and NEW decodes or serves, and
# the other way round); then the verdicts are held to the findings:
#   (a) no false "compatible": an exchange with no WIRE finding on any
#       definition it involves round-trips to equal values;
#   (b) every failed exchange is covered by a WIRE finding on a definition
#       it involves;
#   (c) every WIRE rule of `--list-rules' is shown by a failed exchange of
#       some seed that its finding covers, or is listed in meaning-rules.txt
#       as breaking in meaning rather than in bytes.
#
# usage: run.sh [-j JOBS] [--keep DIR] --checker PATH --translator PATH --generator PATH FIRST LAST
#
# Ends with status 0 when the three hold, 1 when one fails, 2 on a usage or
# tool error, 77 when there is no checker (a tree without it skips).
# MORV_COMPAT_CXX names the compiler (default c++). Failing seeds are kept
# in DIR/seed-N (default ./compat-wire-failures).

set -u

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

jobs=1
keep=$PWD/compat-wire-failures
checker=
translator=
generator=
one=0

usage()
{
    echo "usage: $0 [-j JOBS] [--keep DIR] --checker PATH --translator PATH --generator PATH FIRST LAST" >&2
    exit 2
}

while [ $# -gt 0 ]; do
    case $1 in
    -j)
        [ $# -ge 2 ] || usage
        jobs=$2
        shift 2
        ;;
    --keep | --checker | --translator | --generator)
        [ $# -ge 2 ] || usage
        name=${1#--}
        printf -v "$name" '%s' "$2"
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

absolute()
{
    case $1 in
    /*) printf '%s\n' "$1" ;;
    *) printf '%s\n' "$PWD/$1" ;;
    esac
}

cxx=${MORV_COMPAT_CXX:-c++}

# buildVersion DIR: translates DIR/Compat.zeq and builds DIR/prog.
buildVersion()
{
    local dir=$1 log
    if ! log=$(cd "$dir" && "$translator" Compat.zeq 2>&1); then
        echo "FAIL: translation of $dir/Compat.zeq"
        echo "$log" | head -n 10
        return 1
    fi
    if ! log=$("$cxx" -std=c++17 -O0 -Wall -Werror -I "$root/tests/runtime" -I "$here" -I "$dir" "$dir/driver.cpp" \
        -o "$dir/prog" 2>&1); then
        echo "FAIL: build of $dir/driver.cpp"
        echo "$log" | grep -m 10 'error'
        return 1
    fi
}

# exchange FROM TO RESULTS: values encoded by FROM and decoded by TO, then
# FROM's client calling TO's server over two pipes.
exchange()
{
    local from=$1 to=$2 results=$3 work=$4
    : > "$results"
    timeout 120 "$from/prog" encode "$work/values" || { echo "FAIL: $from/prog encode"; return 1; }
    timeout 120 "$to/prog" decode "$work/values" >> "$results" || { echo "FAIL: $to/prog decode"; return 1; }
    rm -f "$work/requests" "$work/replies"
    mkfifo "$work/requests" "$work/replies" || return 1
    timeout 120 "$to/prog" serve "$work/requests" "$work/replies" &
    local server=$!
    timeout 120 "$from/prog" client "$work/replies" "$work/requests" >> "$results"
    local status=$?
    wait "$server"
    local served=$?
    rm -f "$work/requests" "$work/replies"
    [ $status = 0 ] || { echo "FAIL: $from/prog client (status $status)"; return 1; }
    [ $served = 0 ] || { echo "FAIL: $to/prog serve (status $served)"; return 1; }
}

# checkSeed SEED WORK: writes WORK/summary (one line about the seed) and
# WORK/judged (the judge's figures); prints what failed.
checkSeed()
{
    local seed=$1 work=$2 pair=$2/pair status
    if ! "$generator" "$seed" "$pair"; then
        echo "FAIL: the generator failed for seed $seed"
        return 1
    fi
    (cd "$pair" && "$checker" --format json --category wire old/Compat.zeq new/Compat.zeq) > "$pair/findings.json" \
        2> "$pair/checker.err"
    status=$?
    if [ $status != 0 ] && [ $status != 1 ]; then
        echo "FAIL: the checker ended with status $status"
        head -n 10 "$pair/findings.json" "$pair/checker.err"
        return 1
    fi
    buildVersion "$pair/old" && buildVersion "$pair/new" || return 1
    exchange "$pair/old" "$pair/new" "$pair/results.old-new" "$work" || return 1
    exchange "$pair/new" "$pair/old" "$pair/results.new-old" "$work" || return 1
    "$generator" --judge "$pair" "$pair/findings.json" > "$work/judged" || return 1
    local wire
    wire=$(awk '$1 == "exchanges" { print $12 }' "$work/judged")
    if { [ "$wire" = 0 ] && [ $status = 1 ]; } || { [ "$wire" != 0 ] && [ $status = 0 ]; }; then
        echo "FAIL: the checker ended with status $status after $wire wire finding(s)"
        return 1
    fi
    printf 'seed %s %s %s: %s\n' "$seed" "$(sed -n 's/^kind //p' "$pair/step")" \
        "$(sed -n 's/^definition //p' "$pair/step")" "$(head -n 1 "$work/judged")" > "$work/summary"
    if grep -q '^false-compatible\|^uncovered' "$work/judged"; then
        grep '^false-compatible\|^uncovered' "$work/judged" | head -n 5 | sed 's/^/FAIL: /'
        return 1
    fi
}

if [ $one = 1 ]; then
    [ $# -eq 2 ] || usage
    seed=$1
    results=$2
    work=$(mktemp -d "${TMPDIR:-/tmp}/morv-compat-wire.XXXXXX") || exit 2
    trap 'rm -rf "$work"' EXIT
    trap 'exit 2' HUP INT PIPE TERM
    log=$(checkSeed "$seed" "$work" 2>&1)
    [ -f "$work/summary" ] && cp "$work/summary" "$results/summary.$seed"
    [ -f "$work/judged" ] && grep '^shown ' "$work/judged" | sed 's/^shown //' > "$results/shown.$seed"
    if [ -z "$log" ]; then
        touch "$results/pass.$seed"
    else
        mkdir -p "$keep"
        rm -rf "$keep/seed-$seed"
        cp -r "$work/pair" "$keep/seed-$seed" 2> /dev/null
        echo "$log" > "$keep/seed-$seed/log"
        echo "$log" > "$results/fail.$seed"
        echo "seed $seed FAILED (kept in $keep/seed-$seed)"
        echo "$log" | head -n 8 | sed 's/^/    /'
    fi
    exit 0
fi

if ! { [ $# -eq 2 ] && isNumber "$1" && isNumber "$2" && [ "$1" -ge 1 ] && [ "$1" -le "$2" ]; } ||
    ! isNumber "$jobs" || [ "$jobs" -lt 1 ] || [ -z "$translator" ] || [ -z "$generator" ]; then
    usage
fi
if [ -z "$checker" ] || [ ! -x "$checker" ]; then
    echo "$0: no compatibility checker${checker:+ at $checker} (build morv-compat first); skipped"
    exit 77
fi
checker=$(absolute "$checker")
translator=$(absolute "$translator")
generator=$(absolute "$generator")
keep=$(absolute "$keep")
if [ ! -x "$translator" ] || [ ! -x "$generator" ]; then
    echo "$0: no translator at $translator or no generator at $generator (build first)" >&2
    exit 2
fi
rules=$("$checker" --list-rules) || { echo "$0: $checker --list-rules failed" >&2; exit 2; }

results=$(mktemp -d "${TMPDIR:-/tmp}/morv-compat-wire-results.XXXXXX") || exit 2
trap 'rm -rf "$results"' EXIT
trap 'exit 2' HUP INT PIPE TERM

first=$1
last=$2
echo "Compat wire test: seeds $first..$last, $jobs job(s), checker $checker"
seq "$first" "$last" | xargs -P "$jobs" -I{} bash "$0" --one --keep "$keep" --checker "$checker" \
    --translator "$translator" --generator "$generator" {} "$results"

status=0
total=$((last - first + 1))
passed=$(find "$results" -name 'pass.*' | wc -l)
echo "Mutations run:"
for s in $(seq "$first" "$last"); do
    if [ -f "$results/summary.$s" ]; then
        sed 's/^/    /' "$results/summary.$s"
    else
        echo "    seed $s: no verdicts"
    fi
done
# Columns of the judge's line: exchanges E failed F judged-compatible J
# false-compatible X covered C findings N.
sums=$(cat "$results"/summary.* 2> /dev/null | sed 's/.*: exchanges/exchanges/' |
    awk '{ e += $2; f += $4; j += $6; x += $8; c += $10 } END { print e + 0, f + 0, j + 0, x + 0, c + 0 }')
read -r exchanges failed judged falseCompatible covered <<< "$sums"
echo "(a) no false \"compatible\": $judged exchange(s) with no WIRE finding on what they involve," \
    "$falseCompatible of them failed"
echo "(b) failures covered: $failed failed exchange(s) of $exchanges, $covered covered by a WIRE finding" \
    "on a definition they involve"
[ "$falseCompatible" = 0 ] && [ "$covered" = "$failed" ] || status=1

wireRules=$(printf '%s\n' "$rules" | awk -F '\t' '$2 == "wire" { print $1 }' | sort -u)
shown=$(cat "$results"/shown.* 2> /dev/null | sort -u)
meaning=$(sed 's/#.*//' "$here/meaning-rules.txt" | awk 'NF { print $1 }' | sort -u)
unshown=$(comm -23 <(printf '%s\n' "$wireRules" | sed '/^$/d') <(printf '%s\n%s\n' "$shown" "$meaning" | sed '/^$/d' | sort -u))
nWire=$(printf '%s\n' "$wireRules" | sed '/^$/d' | wc -l)
nShown=$(comm -12 <(printf '%s\n' "$wireRules") <(printf '%s\n' "$shown") | sed '/^$/d' | wc -l)
nMeaning=$(comm -12 <(printf '%s\n' "$wireRules") <(printf '%s\n' "$meaning") | sed '/^$/d' | wc -l)
echo "(c) WIRE rules: $nWire; $nShown shown by a failed exchange; $nMeaning documented as breaking in meaning;" \
    "$(printf '%s\n' "$unshown" | sed '/^$/d' | wc -l) neither${unshown:+: $(echo $unshown)}"
[ -z "$unshown" ] || status=1
if [ "$passed" != "$total" ]; then
    echo "Failed seeds: $(find "$results" -name 'fail.*' | sed 's/.*fail\.//' | sort -n | tr '\n' ' ')(kept in $keep)"
    status=1
fi
echo "Compat wire test: $passed of $total seed(s) passed"
exit $status
