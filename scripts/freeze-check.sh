#!/usr/bin/env bash
# Freeze check: translates a broad set of schemas in several option sets and
# compares every generated file, the standard output, the standard error and
# the exit status of each run, so that a change meant to leave the output
# alone fails when it moves one byte.
#
# usage:
#   freeze-check.sh [--tool BIN] [-j N] --ref BIN          compare with another binary
#   freeze-check.sh [--tool BIN] [-j N] --ref-commit REV   build REV, compare with it
#   freeze-check.sh [--tool BIN] [-j N] --digest FILE      compare with a stored digest
#   freeze-check.sh [--tool BIN] [-j N] --write-digest FILE
#
# BIN defaults to build/src/driver/morv2cppe. The runs (and the reference
# build) happen in a scratch folder inside DIR of --work DIR (default build),
# removed at the end. The schemas: every
# tests/cases/**/input.zeq with the words of its `args' file, every schema of
# tests/compile/inputs/* and tests/runtime-tests/* with the folder's `options'
# and `translate' files, every file of tests/fuzz/corpus and examples/*.zeq.
# Each runs plain and with the extra options of the variants below (the
# syntax cases plain only). Inputs
# that do not translate stay in the set: their messages and status are
# compared too. Each run happens in a scratch copy of its folder; the files a
# run creates or changes are its output.
#
# The digest holds one line per run result: the run's name and what it
# produced (a sha256 per output file, the status). After an intentional
# change of the output, regenerate it with
#   bash scripts/freeze-check.sh --write-digest tests/freeze/digest.sha256
# A digest mismatch shows which files differ; --ref-commit with the commit
# that wrote the digest (named in its first line) shows the diffs.
set -euo pipefail

# The option sets every schema runs with, after its own options.
variants=(
    "plain|"
    "impl|--impl"
    "dll|--dll-export FREEZE_API"
    "incdir|--include-dir freeze/inc"
    "mixed|--impl --dll-export FREEZE_API --header-ext hh --source-ext cc"
)

# runJob TOOLDIR OUTROOT LINE: one translation. TOOLDIR holds the binary as
# `morv2cppe', so that its messages name the program the same way whatever
# the binary's file is called. Writes OUTROOT/<id>/work (the run's folder)
# and OUTROOT/<id>.manifest.
runJob() {
    local tooldir=$1 outroot=$2 line=$3 id src sub opts files
    IFS=$'\t' read -r id src sub opts files <<< "$line"
    local job=$outroot/$id
    local work=$job/work
    mkdir -p "$work"
    if [ -d "$src" ]; then
        cp -R "$src/." "$work/"
    else
        cp "$src" "$work/"
    fi
    (cd "$work" && find . -type f -exec sha256sum {} +) > "$job/before"
    local rc=0
    # shellcheck disable=SC2086
    (cd "$work/$sub" && PATH="$tooldir:$PATH" timeout 300 morv2cppe ${opts//\{dir\}/$work} $files \
        > "$job/stdout" 2> "$job/stderr" < /dev/null) || rc=$?
    # The scratch folder's path would differ from run to run.
    local texts=()
    while IFS= read -r -d '' f; do
        texts+=("$f")
    done < <(grep -rlZF -- "$work" "$job/stdout" "$job/stderr" "$work" || true)
    [ ${#texts[@]} -eq 0 ] || sed -i "s|$work|{dir}|g" "${texts[@]}"
    # The run's output: the files it created or changed, and those it removed.
    {
        echo "$id :status $rc"
        (cd "$job" && sha256sum stdout stderr && cd work && find . -type f -exec sha256sum {} +)
    } | awk -v id="$id" '
        NR == FNR { before[$2] = $1; next }
        /^[^ ]* :status/ { print; next }
        $2 == "stdout" || $2 == "stderr" { print id " :" $2 " " $1; next }
        { seen[$2] = 1 }
        !($2 in before) || before[$2] != $1 { print id " " substr($2, 3) " " $1 }
        END { for (p in before) if (!(p in seen)) print id " " substr(p, 3) " removed" }' "$job/before" - > "$job.manifest"
}

if [ "${1:-}" = --run-job ]; then
    tooldir=$2
    outroot=$3
    shift 3
    for line; do
        runJob "$tooldir" "$outroot" "$line"
    done
    exit 0
fi

cd "$(dirname "$0")/.."
root=$(pwd)
tool=build/src/driver/morv2cppe
# At most six at a time by default: the check is often run on a machine
# shared with other builds.
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -le 6 ] || jobs=6
workRoot=build
mode=
ref=
refCommit=
digest=
while [ $# -gt 0 ]; do
    case $1 in
    --tool) tool=$2; shift ;;
    --work) workRoot=$2; shift ;;
    -j) jobs=$2; shift ;;
    --ref) mode=ref; ref=$2; shift ;;
    --ref-commit) mode=ref; refCommit=$2; shift ;;
    --digest) mode=check; digest=$2; shift ;;
    --write-digest) mode="write"; digest=$2; shift ;;
    *)
        sed -n '/^# usage:/,/^# BIN/p' "$0" | sed 's/^# \{0,1\}//' >&2
        exit 2
        ;;
    esac
    shift
done
if [ -z "$mode" ]; then
    echo "$0: give --ref, --ref-commit, --digest or --write-digest" >&2
    exit 2
fi
absolute() { (cd "$(dirname "$1")" && echo "$(pwd)/$(basename "$1")"); }
if [ ! -x "$tool" ]; then
    echo "$0: no translator at $tool; build it first" >&2
    exit 2
fi
tool=$(absolute "$tool")
[ -n "$digest" ] && digest=$(absolute "$digest")

mkdir -p "$workRoot"
scratch=$(mktemp -d "$(absolute "$workRoot")/freeze.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
trap 'exit 2' HUP INT PIPE TERM

if [ -n "$refCommit" ]; then
    # A plain export of the commit, so that the repository's own worktree
    # list is left alone.
    rev=$(git rev-parse --verify "$refCommit^{commit}")
    echo "building $rev for the reference" >&2
    mkdir "$scratch/refsrc"
    git archive "$rev" | tar -x -C "$scratch/refsrc"
    if ! { cmake -S "$scratch/refsrc" -B "$scratch/refbuild" -G Ninja -DMORV_TESTS=OFF \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo && cmake --build "$scratch/refbuild" -j "$jobs" --target morv2cppe; } \
        > "$scratch/refbuild.log" 2>&1; then
        tail -n 30 "$scratch/refbuild.log" >&2
        echo "$0: cannot build $rev" >&2
        exit 2
    fi
    ref=$scratch/refbuild/src/driver/morv2cppe
fi
if [ -n "$ref" ]; then
    if [ ! -x "$ref" ]; then
        echo "$0: no reference binary at $ref" >&2
        exit 2
    fi
    ref=$(absolute "$ref")
fi

# One line per job: name, what to copy, the folder to run in (inside the
# copy), options, input files; separated by tabs.
list=$scratch/jobs
addJob() {
    local id=$1 src=$2 sub=$3 opts=$4 files=$5 v name extra
    local all=("${variants[@]}")
    # The syntax cases are about the parser, and their deep nestings are the
    # slowest inputs by far: the plain run is enough for them.
    case $id in cases/syntax/*) all=("${variants[0]}") ;; esac
    for v in "${all[@]}"; do
        name=${v%%|*}
        extra=${v#*|}
        printf '%s\t%s\t%s\t%s\t%s\n' "$id@$name" "$src" "$sub" "$opts${opts:+${extra:+ }}$extra" "$files" >> "$list"
    done
}
: > "$list"
while IFS= read -r input; do
    dir=$(dirname "$input")
    opts=
    [ -f "$dir/args" ] && opts=$(tr -s ' \n\t' '   ' < "$dir/args" | sed 's/^ *//; s/ *$//')
    addJob "${dir#tests/}" "$root/$dir" . "$opts" input.zeq
done < <(find tests/cases -name input.zeq | LC_ALL=C sort)
# The compile and runtime folders may name schemas of their neighbours
# (../values/Wire.zeq), so the whole group is copied.
for group in tests/compile/inputs tests/runtime-tests; do
    for dir in "$group"/*/; do
        dir=${dir%/}
        name=$(basename "$dir")
        opts=
        [ -f "$dir/options" ] && opts=$(head -n 1 "$dir/options")
        if [ -f "$dir/translate" ]; then
            mapfile -t schemas < <(grep -v '^$' "$dir/translate")
        else
            mapfile -t schemas < <(cd "$dir" && find . -maxdepth 1 -name '*.zeq' | sed 's|^\./||' | LC_ALL=C sort)
        fi
        for s in "${schemas[@]}"; do
            addJob "${group#tests/}/$name/$(basename "$s" .zeq)" "$root/$group" "$name" "$opts" "$s"
        done
    done
done
for f in tests/fuzz/corpus/* examples/*.zeq; do
    id=${f#tests/}
    addJob "${id%.zeq}" "$root/$f" . "" "$(basename "$f")"
done
count=$(wc -l < "$list")

# runAll BINARY OUTROOT: runs every job with BINARY; the sorted digest of the
# results goes to OUTROOT.digest.
runAll() {
    local bin=$1 outroot=$2
    mkdir -p "$outroot/bin"
    ln -s "$bin" "$outroot/bin/morv2cppe"
    xargs -d '\n' -n 8 -P "$jobs" bash "$root/scripts/freeze-check.sh" --run-job "$outroot/bin" "$outroot" < "$list"
    find "$outroot" -name '*.manifest' -print0 | xargs -0 cat | LC_ALL=C sort > "$outroot.digest"
}

runAll "$tool" "$scratch/new"
case $mode in
write)
    {
        echo "# freeze digest of $(git rev-parse --short HEAD 2>/dev/null || echo unknown)$(git diff --quiet HEAD -- src 2>/dev/null || echo ' (with uncommitted changes in src)'): $count runs"
        cat "$scratch/new.digest"
    } > "$digest"
    echo "wrote $digest: $count runs"
    exit 0
    ;;
check)
    if [ ! -f "$digest" ]; then
        echo "$0: no digest $digest" >&2
        exit 2
    fi
    grep -v '^#' "$digest" > "$scratch/old.digest"
    ;;
ref)
    runAll "$ref" "$scratch/old"
    ;;
esac

if cmp -s "$scratch/old.digest" "$scratch/new.digest"; then
    echo "freeze check passed: $count runs, $(wc -l < "$scratch/new.digest") results identical"
    exit 0
fi

# The results that differ, by run; each run shown once with its command.
diff "$scratch/old.digest" "$scratch/new.digest" | sed -n 's/^[<>] \([^ ]*\) .*/\1/p' | awk '!seen[$0]++' > "$scratch/differing" || true
echo "freeze check FAILED: $(wc -l < "$scratch/differing") of $count runs differ"
shown=0
while IFS= read -r id && [ $shown -lt 5 ]; do
    shown=$((shown + 1))
    IFS=$'\t' read -r _ src sub opts files < <(awk -F '\t' -v id="$id" '$1 == id' "$list")
    echo
    where=${src#"$root"/}
    [ "$sub" = . ] || where=$where/$sub
    echo "== $id: morv2cppe $opts $files (in a copy of $where)"
    diff <(awk -v id="$id" '$1 == id { $1 = ""; print substr($0, 2) }' "$scratch/old.digest") \
        <(awk -v id="$id" '$1 == id { $1 = ""; print substr($0, 2) }' "$scratch/new.digest") |
        sed -n 's/^</   before:/p; s/^>/   now:   /p' || true
    if [ "$mode" = ref ]; then
        for part in stdout stderr; do
            if ! cmp -s "$scratch/old/$id/$part" "$scratch/new/$id/$part"; then
                diff -u --label "before/$part" --label "now/$part" "$scratch/old/$id/$part" "$scratch/new/$id/$part" |
                    head -n 20 || true
            fi
        done
        # The output files that differ, the first two with a diff.
        files=0
        while IFS= read -r path; do
            files=$((files + 1))
            [ $files -gt 2 ] && break
            old=$scratch/old/$id/work/$path
            new=$scratch/new/$id/work/$path
            [ -f "$old" ] || old=/dev/null
            [ -f "$new" ] || new=/dev/null
            diff -u --label "before/$path" --label "now/$path" "$old" "$new" | head -n 20 || true
        done < <(diff <(awk -v id="$id" '$1 == id && $2 !~ /^:/ { print $2, $3 }' "$scratch/old.digest") \
            <(awk -v id="$id" '$1 == id && $2 !~ /^:/ { print $2, $3 }' "$scratch/new.digest") |
            sed -n 's/^[<>] \([^ ]*\) .*/\1/p' | awk '!seen[$0]++' || true)
    fi
done < "$scratch/differing"
if [ "$mode" = check ]; then
    echo
    echo "For the diffs: bash scripts/freeze-check.sh --ref-commit COMMIT, with the commit in the digest's first line."
    echo "If the change is intended: bash scripts/freeze-check.sh --write-digest tests/freeze/digest.sha256"
fi
exit 1
