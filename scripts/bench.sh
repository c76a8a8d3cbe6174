#!/usr/bin/env bash
# Measures the translator's time and peak memory on generated schemas of
# growing size. Usage: bash scripts/bench.sh [path/to/morv2cppe] [runs]
# Prints one line per input: definitions, size, median wall seconds over the
# runs, and the peak resident memory in KiB.
set -euo pipefail
cd "$(dirname "$0")/.."

tool=${1:-build/src/driver/morv2cppe}
runs=${2:-5}
if [ ! -x "$tool" ]; then
    echo "no translator at $tool; build it first (bash scripts/example.sh)" >&2
    exit 1
fi
if [ ! -x /usr/bin/time ]; then
    echo "needs /usr/bin/time (Debian package time)" >&2
    exit 1
fi
tool=$(cd "$(dirname "$tool")" && pwd)/$(basename "$tool")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One module of a realistic mix: a structure, an enumeration, a sequence, a
# dictionary, an exception, an interface with operations and a class.
module() {
    local i=$1
    cat <<MORV
module M$i
{
    enum Color$i { Red, Green, Blue };
    struct Point$i { int x; int y; string label; Color$i color; };
    sequence<Point$i> Points$i;
    dictionary<string, Point$i> PointMap$i;
    exception Failure$i { string reason; int code; };
    interface Service$i
    {
        Points$i list(int from, int count) throws Failure$i;
        void put(Point$i p, out int index) throws Failure$i;
        idempotent PointMap$i lookup(string key);
    };
    class Shape$i implements Service$i { Point$i origin; double scale; };
    const int Limit$i = $i;
};
MORV
}

# Times the translator on one file over the runs; prints the median wall
# seconds and the peak memory.
measure() {
    local file=$1 out=$2
    times=()
    peak=0
    for ((r = 0; r < runs; ++r)); do
        /usr/bin/time -o "$work/stats" -f "%e %M" "$tool" --output-dir "$out" "$file" > /dev/null 2>&1 || true
        stats=$(tail -n 1 "$work/stats")
        times+=("${stats% *}")
        mem=${stats#* }
        [ "$mem" -gt "$peak" ] && peak=$mem
    done
    median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
}

for n in 10 100 1000; do
    file="$work/schema$n.zeq"
    : > "$file"
    for ((i = 0; i < n; ++i)); do
        module "$i" >> "$file"
    done
    out="$work/out$n"
    mkdir -p "$out"
    measure "$file" "$out"
    printf '%6d modules  %8d bytes  %6s s  %8d KiB\n' "$n" "$(wc -c < "$file")" "$median" "$peak"
done

# The front end alone on long chains and lists: each file ends in a syntax
# error, so nothing is generated (the code of a deep class chain grows with
# the square of its length by its nature).
for n in 1000 2000; do
    file="$work/chain$n.zeq"
    awk -v n="$n" 'BEGIN {
        print "module M {"; print "class C0 { int m0; };"
        for (i = 1; i < n; ++i) printf "class C%d extends C%d { int m%d; };\n", i, i - 1, i
        print "}; syntax error" }' > "$file"
    measure "$file" "$work"
    printf '%6d-link class chain   %6s s  %8d KiB\n' "$n" "$median" "$peak"
done
for n in 10000 100000; do
    file="$work/params$n.zeq"
    awk -v n="$n" 'BEGIN {
        print "module M { interface I { void op("
        for (i = 0; i < n - 1; ++i) printf "int p%d,\n", i
        printf "int p%d); }; }; syntax error\n", n - 1 }' > "$file"
    measure "$file" "$work"
    printf '%6d parameters         %6s s  %8d KiB\n' "$n" "$median" "$peak"
done

# Flat lists, which the parser's stack holds however long they are, and the
# deepest nesting of modules that the parser accepts; all are translated.
for n in 10000 100000; do
    file="$work/consts$n.zeq"
    awk -v n="$n" 'BEGIN {
        print "module M {"
        for (i = 0; i < n; ++i) printf "const int C%d = %d;\n", i, i
        print "};" }' > "$file"
    out="$work/consts$n"
    mkdir -p "$out"
    measure "$file" "$out"
    printf '%6d constants          %6s s  %8d KiB\n' "$n" "$median" "$peak"
done
for n in 10000 100000; do
    file="$work/enum$n.zeq"
    awk -v n="$n" 'BEGIN {
        print "module M { enum E {"
        for (i = 0; i < n; ++i) printf "e%d,\n", i
        print "elast }; };" }' > "$file"
    out="$work/enum$n"
    mkdir -p "$out"
    measure "$file" "$out"
    printf '%6d enumerators        %6s s  %8d KiB\n' "$n" "$median" "$peak"
done
file="$work/nesting.zeq"
awk 'BEGIN {
    for (i = 0; i < 1999; ++i) printf "module M%d {\n", i
    print "struct S { int x; };"
    for (i = 0; i < 1999; ++i) print "};" }' > "$file"
out="$work/nesting"
mkdir -p "$out"
measure "$file" "$out"
printf '%6d nested modules     %6s s  %8d KiB\n' 1999 "$median" "$peak"
