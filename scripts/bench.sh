#!/usr/bin/env bash
# Measures the translator against the floor and two peers on generated
# schemas of about 1 000, 10 000 and 100 000 definitions, and on many small
# files. Usage:
#   bash scripts/bench.sh [--runs N] [--sizes "1000 10000 100000"] [--stress] [TRANSLATOR]
# TRANSLATOR defaults to build/src/driver/morv2cppe. The Debian packages the
# peers and the floor need are installed first when missing.
#
# A definition counts each type, member, enumerator, constant, operation and
# parameter. Each size gets an equivalent .proto and .fbs schema. Per size
# the table gives, as the median of the runs: the translator's wall time,
# its peak resident memory and the bytes it writes; the floor (the mcpp
# command on the same file to /dev/null, then cat of the translator's output
# files into a new file: any translator must at least preprocess and
# write); protoc --cpp_out and flatc --cpp on their schemas; the
# translator's time over each of them; and how much the translator's time
# and memory grew from the size before. Then the many-files case: 1 000
# small inputs in one translator run against 1 000 runs of mcpp. Then, per
# size, morv-compat on the schema against a copy with one member added to a
# structure of the middle module, against translating both versions.
#
# With --stress, also the front end and the writer alone on long chains,
# lists and deep nesting.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=5
sizes="1000 10000 100000"
stress=0
tool=build/src/driver/morv2cppe
compat=
while [ $# -gt 0 ]; do
    case $1 in
    --runs) runs=$2; shift ;;
    --sizes) sizes=$2; shift ;;
    --stress) stress=1 ;;
    --compat) compat=$2; shift ;;
    -*)
        sed -n '/^# Measures/,/^# peers/p' "$0" | sed 's/^# \{0,1\}//' >&2
        exit 2
        ;;
    *) tool=$1 ;;
    esac
    shift
done
if [ ! -x "$tool" ]; then
    echo "no translator at $tool; build it first (bash scripts/example.sh)" >&2
    exit 1
fi
tool=$(cd "$(dirname "$tool")" && pwd)/$(basename "$tool")
[ -n "$compat" ] || compat=$(dirname "$(dirname "$tool")")/compat/morv-compat

for command in mcpp protoc flatc /usr/bin/time; do
    if ! command -v "$command" > /dev/null; then
        bash scripts/setup.sh --bench
        break
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 2' HUP INT PIPE TERM

# schemas MODULES BASE [PREFIX]: writes BASE.zeq, BASE.proto and BASE.fbs with the
# same content, MODULES modules of 45 definitions each. A module holds an
# enumeration, constants, a structure, sequences, a dictionary, an exception
# and a class hierarchy, and two interfaces whose operations take every
# shape of parameter (in, out, result, none). The peers have no
# constants, inheritance or out parameters: a base becomes a member, an
# operation a request and a reply message.
schemas() {
    awk -v n="$1" -v zeq="$2.zeq" -v proto="$2.proto" -v fbs="$2.fbs" -v prefix="${3:-}" '
    BEGIN {
        print "syntax = \"proto3\";\npackage bench;" > proto
        for (i = 0; i < n; ++i) {
            # A few definitions per line: the preprocessor numbers lines
            # only up to 32767, and the largest schema must stay below.
            printf "module %sM%d\n{\n", prefix, i > zeq
            printf "    enum Color%d { Red%d, Green%d, Blue%d, Black%d }; const int Limit%d = %d; const string Name%d = \"m%d\";\n", i, i, i, i, i, i, i, i, i > zeq
            printf "    struct Point%d { int x; int y; string label; Color%d color; }; sequence<Point%d> Points%d; sequence<string> Names%d;\n", i, i, i, i, i > zeq
            printf "    dictionary<string, Point%d> PointMap%d; exception Failure%d { string reason; int code; }; exception NotFound%d extends Failure%d { string key; };\n", i, i, i, i, i > zeq
            printf "    class Shape%d { Point%d origin; double scale; }; class Circle%d extends Shape%d { double radius; Points%d outline; };\n", i, i, i, i, i > zeq
            printf "    interface Service%d {\n        Points%d list(int from, int count) throws Failure%d; void put(Point%d p, out int index) throws Failure%d, NotFound%d;\n", i, i, i, i, i, i > zeq
            printf "        idempotent PointMap%d lookup(string key, out Names%d misses) throws NotFound%d; Shape%d shape(Shape%d proto, out Circle%d circle); void reset(); };\n", i, i, i, i, i, i > zeq
            printf "    interface Admin%d extends Service%d { void shutdown(bool now); Service%d* peer(string name); };\n};\n", i, i, i > zeq

            printf "enum Color%d { COLOR%d_RED = 0; COLOR%d_GREEN = 1; COLOR%d_BLUE = 2; COLOR%d_BLACK = 3; }\n", i, i, i, i, i > proto
            printf "message Point%d { int32 x = 1; int32 y = 2; string label = 3; Color%d color = 4; }\n", i, i > proto
            printf "message Points%d { repeated Point%d items = 1; }\n", i, i > proto
            printf "message Names%d { repeated string items = 1; }\n", i > proto
            printf "message PointMap%d { map<string, Point%d> items = 1; }\n", i, i > proto
            printf "message Failure%d { string reason = 1; int32 code = 2; }\n", i > proto
            printf "message NotFound%d { Failure%d base = 1; string key = 2; }\n", i, i > proto
            printf "message Shape%d { Point%d origin = 1; double scale = 2; }\n", i, i > proto
            printf "message Circle%d { Shape%d base = 1; double radius = 2; Points%d outline = 3; }\n", i, i, i > proto
            printf "message Empty%d { }\n", i > proto
            printf "message ListRequest%d { int32 from = 1; int32 count = 2; }\n", i > proto
            printf "message PutRequest%d { Point%d p = 1; }\nmessage PutReply%d { int32 index = 1; }\n", i, i, i > proto
            printf "message LookupRequest%d { string key = 1; }\n", i > proto
            printf "message LookupReply%d { PointMap%d result = 1; Names%d misses = 2; }\n", i, i, i > proto
            printf "message ShapeRequest%d { Shape%d proto = 1; }\n", i, i > proto
            printf "message ShapeReply%d { Shape%d result = 1; Circle%d circle = 2; }\n", i, i, i > proto
            printf "message ShutdownRequest%d { bool now = 1; }\n", i > proto
            printf "message PeerRequest%d { string name = 1; }\nmessage PeerReply%d { string proxy = 1; }\n", i, i > proto
            printf "service Service%d {\n  rpc List(ListRequest%d) returns (Points%d);\n", i, i, i > proto
            printf "  rpc Put(PutRequest%d) returns (PutReply%d);\n", i, i > proto
            printf "  rpc Lookup(LookupRequest%d) returns (LookupReply%d);\n", i, i > proto
            printf "  rpc Shape(ShapeRequest%d) returns (ShapeReply%d);\n", i, i > proto
            printf "  rpc Reset(Empty%d) returns (Empty%d);\n}\n", i, i > proto
            printf "service Admin%d {\n  rpc Shutdown(ShutdownRequest%d) returns (Empty%d);\n", i, i, i > proto
            printf "  rpc Peer(PeerRequest%d) returns (PeerReply%d);\n}\n", i, i > proto

            printf "namespace M%d;\n", i > fbs
            printf "enum Color%d : byte { Red, Green, Blue, Black }\n", i > fbs
            printf "table Point%d { x:int; y:int; label:string; color:Color%d; }\n", i, i > fbs
            printf "table Points%d { items:[Point%d]; }\n", i, i > fbs
            printf "table Names%d { items:[string]; }\n", i > fbs
            printf "table PointEntry%d { key:string (key); value:Point%d; }\n", i, i > fbs
            printf "table PointMap%d { items:[PointEntry%d]; }\n", i, i > fbs
            printf "table Failure%d { reason:string; code:int; }\n", i > fbs
            printf "table NotFound%d { base:Failure%d; key:string; }\n", i, i > fbs
            printf "table Shape%d { origin:Point%d; scale:double; }\n", i, i > fbs
            printf "table Circle%d { base:Shape%d; radius:double; outline:Points%d; }\n", i, i, i > fbs
            printf "table Empty%d { }\n", i > fbs
            printf "table ListRequest%d { from:int; count:int; }\n", i > fbs
            printf "table PutRequest%d { p:Point%d; }\ntable PutReply%d { index:int; }\n", i, i, i > fbs
            printf "table LookupRequest%d { key:string; }\n", i > fbs
            printf "table LookupReply%d { result:PointMap%d; misses:Names%d; }\n", i, i, i > fbs
            printf "table ShapeRequest%d { proto:Shape%d; }\n", i, i > fbs
            printf "table ShapeReply%d { result:Shape%d; circle:Circle%d; }\n", i, i, i > fbs
            printf "table ShutdownRequest%d { now:bool; }\n", i > fbs
            printf "table PeerRequest%d { name:string; }\ntable PeerReply%d { proxy:string; }\n", i, i > fbs
            printf "rpc_service Service%d {\n  List(ListRequest%d):Points%d;\n", i, i, i > fbs
            printf "  Put(PutRequest%d):PutReply%d;\n  Lookup(LookupRequest%d):LookupReply%d;\n", i, i, i, i > fbs
            printf "  Shape(ShapeRequest%d):ShapeReply%d;\n  Reset(Empty%d):Empty%d;\n}\n", i, i, i, i > fbs
            printf "rpc_service Admin%d {\n  Shutdown(ShutdownRequest%d):Empty%d;\n", i, i, i > fbs
            printf "  Peer(PeerRequest%d):PeerReply%d;\n}\n", i, i > fbs
        }
    }'
}
perModule=45

# measure NAME DIR COMMAND...: runs the command in DIR (emptied before each
# run) RUNS times; sets wall (median seconds) and peak (largest KiB). A run
# longer than ten seconds ends the series after three runs. A failed run
# ends the script unless mayFail is 1.
mayFail=0
measure() {
    local name=$1 dir=$2 r times=() mem start seconds
    shift 2
    peak=0
    for ((r = 0; r < runs; ++r)); do
        rm -rf "$dir"
        mkdir -p "$dir"
        # time(1) gives the memory; its clock counts only hundredths.
        start=$(date +%s%N)
        if ! (cd "$dir" && /usr/bin/time -o "$work/stats" -f "%M" "$@" > "$work/$name.out" 2>&1) &&
            [ $mayFail = 0 ]; then
            echo "$name failed:" >&2
            tail -n 20 "$work/$name.out" >&2
            exit 1
        fi
        seconds=$(awk -v ns=$(($(date +%s%N) - start)) 'BEGIN { printf "%.3f", ns / 1e9 }')
        times+=("$seconds")
        mem=$(tail -n 1 "$work/stats")
        [ "$mem" -gt "$peak" ] && peak=$mem
        if [ $r -ge 2 ] && awk -v t="$seconds" 'BEGIN { exit !(t > 10) }'; then
            break
        fi
    done
    wall=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { printf "%.3f", (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }')
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "-" }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

echo "morv2cppe: $tool; $runs runs each, median wall seconds; peak resident MiB; MiB written"
echo
printf '| %7s | %8s | %9s | %7s | %7s | %7s | %7s | %7s | %6s | %7s | %6s | %7s | %8s |\n' \
    defs "zeq KiB" morv2cppe "RSS" written floor protoc flatc /floor /protoc /flatc growth "RSS grow"
printf '|%s|\n' "--------:|---------:|----------:|--------:|--------:|--------:|--------:|--------:|-------:|--------:|-------:|--------:|---------:"
prevWall=
prevPeak=
for size in $sizes; do
    modules=$(( (size + perModule - 1) / perModule ))
    base=$work/schema$size
    schemas "$modules" "$base"
    defs=$((modules * perModule))

    measure morv2cppe "$work/out" "$tool" "$base.zeq"
    toolWall=$wall
    toolPeak=$peak
    written=$(du -sk --apparent-size "$work/out" | cut -f1)
    # The floor reads the file through the preprocessor and writes as many
    # bytes as the translator did.
    mv "$work/out" "$work/written"
    measure floor "$work/floor" sh -c "mcpp '$base.zeq' > /dev/null && cat '$work/written'/* > copy"
    floorWall=$wall
    rm -rf "$work/written"
    measure protoc "$work/protoc" protoc --proto_path="$work" --cpp_out=. "$base.proto"
    protocWall=$wall
    measure flatc "$work/flatc" flatc --cpp -o . "$base.fbs"
    flatcWall=$wall
    growth=-
    peakGrowth=-
    if [ -n "$prevWall" ]; then
        growth=$(ratio "$toolWall" "$prevWall")x
        peakGrowth=$(ratio "$toolPeak" "$prevPeak")x
    fi
    printf '| %7d | %8d | %9s | %7s | %7s | %7s | %7s | %7s | %6s | %7s | %6s | %7s | %8s |\n' \
        "$defs" "$(du -k --apparent-size "$base.zeq" | cut -f1)" "$toolWall" "$(mib "$toolPeak")" \
        "$(mib "$written")" "$floorWall" "$protocWall" "$flatcWall" "$(ratio "$toolWall" "$floorWall")" \
        "$(ratio "$toolWall" "$protocWall")" "$(ratio "$toolWall" "$flatcWall")" "$growth" "$peakGrowth"
    prevWall=$toolWall
    prevPeak=$toolPeak
    rm -f "$base".*
done

# Many small files: one translator run over all of them against one mcpp
# process per file, as a build that preprocesses each file would start.
many=$work/many
mkdir -p "$many"
for ((f = 0; f < 1000; ++f)); do
    schemas $((f % 4 + 1)) "$many/file$f" "F$f"
    rm "$many/file$f.proto" "$many/file$f.fbs"
done
(cd "$many" && ls ./*.zeq) > "$work/many.list"
measure many "$work/manyout" sh -c "cd '$many' && xargs '$tool' --output-dir '$work/manyout' < '$work/many.list'"
manyWall=$wall
manyPeak=$peak
measure manympp "$work/manympp" sh -c "cd '$many' && xargs -n 1 mcpp < '$work/many.list' > /dev/null"
echo
printf '1000 files (%d KiB): one morv2cppe run %s s (%s MiB), 1000 mcpp runs %s s: %sx\n' \
    "$(du -sk --apparent-size "$many" | cut -f1)" "$manyWall" "$(mib "$manyPeak")" "$wall" "$(ratio "$manyWall" "$wall")"

# Schema evolution: the check reads and compares both versions; it must
# take no longer than translating both.
if [ -x "$compat" ]; then
    echo
    echo "morv-compat: $compat; one member added in the middle module, median wall seconds"
    echo
    printf '| %7s | %11s | %14s | %6s |\n' defs morv-compat "translate both" /both
    printf '|%s|\n' "--------:|------------:|---------------:|-------:"
    for size in $sizes; do
        modules=$(( (size + perModule - 1) / perModule ))
        base=$work/schema$size
        schemas "$modules" "$base"
        mid=$((modules / 2))
        sed "s/struct Point$mid { int x; int y;/struct Point$mid { int x; long z; int y;/" "$base.zeq" > "$work/changed.zeq"
        measure morv2cppe "$work/out" "$tool" "$base.zeq"
        oldWall=$wall
        measure morv2cppe "$work/out" "$tool" "$work/changed.zeq"
        bothWall=$(awk -v a="$oldWall" -v b="$wall" 'BEGIN { printf "%.3f", a + b }')
        # One finding is expected: status 1 is the check's success here.
        measure compat "$work/compatout" sh -c "'$compat' '$base.zeq' '$work/changed.zeq' > findings; [ \$? -eq 1 ]"
        if [ "$(wc -l < "$work/compatout/findings")" -ne 1 ] ||
            ! grep -q ': STRUCT_MEMBER_ADDED: ' "$work/compatout/findings"; then
            echo "morv-compat did not report the one change:" >&2
            head -n 5 "$work/compatout/findings" >&2
            exit 1
        fi
        printf '| %7d | %11s | %14s | %6s |\n' "$((modules * perModule))" "$wall" "$bothWall" "$(ratio "$wall" "$bothWall")"
        rm -f "$base".* "$work/changed.zeq"
    done
else
    echo
    echo "no morv-compat at $compat: schema evolution not measured"
fi

[ $stress = 1 ] || exit 0

# The front end alone on long chains and lists: each file ends in a syntax
# error, so nothing is generated (the code of a deep class chain grows with
# the square of its length by its nature).
echo
mayFail=1
stress() {
    local label=$1 file=$2
    measure stress "$work/stressout" "$tool" "$file"
    printf '%-28s %6s s  %8d KiB\n' "$label" "$wall" "$peak"
}
for n in 1000 2000; do
    awk -v n="$n" 'BEGIN {
        print "module M {"; print "class C0 { int m0; };"
        for (i = 1; i < n; ++i) printf "class C%d extends C%d { int m%d; };\n", i, i - 1, i
        print "}; syntax error" }' > "$work/stress.zeq"
    stress "$n-link class chain" "$work/stress.zeq"
done
for n in 10000 100000; do
    awk -v n="$n" 'BEGIN {
        print "module M { interface I { void op("
        for (i = 0; i < n - 1; ++i) printf "int p%d,\n", i
        printf "int p%d); }; }; syntax error\n", n - 1 }' > "$work/stress.zeq"
    stress "$n parameters" "$work/stress.zeq"
done

# Flat lists, which the parser's stack holds however long they are, and the
# deepest nesting of modules that the parser accepts; all are translated.
for n in 10000 100000; do
    awk -v n="$n" 'BEGIN {
        print "module M {"
        for (i = 0; i < n; ++i) printf "const int C%d = %d;\n", i, i
        print "};" }' > "$work/stress.zeq"
    stress "$n constants" "$work/stress.zeq"
done
for n in 10000 100000; do
    awk -v n="$n" 'BEGIN {
        print "module M { enum E {"
        for (i = 0; i < n; ++i) printf "e%d,\n", i
        print "elast }; };" }' > "$work/stress.zeq"
    stress "$n enumerators" "$work/stress.zeq"
done
awk 'BEGIN {
    for (i = 0; i < 1999; ++i) printf "module M%d {\n", i
    print "struct S { int x; };"
    for (i = 0; i < 1999; ++i) print "};" }' > "$work/stress.zeq"
stress "1999 nested modules" "$work/stress.zeq"
