#!/usr/bin/env bash
# Translates one input schema into a fresh scratch folder and compiles every
# generated source against the runtime stand-in, in each build
# configuration the generated code must support.
#
# usage: compile-schema.sh TRANSLATOR COMPILER RUNTIME_DIR SCHEMA_DIR [--expect-failure | --run-only]
#
# The schema folder holds the Morv files. Optional files in it:
#   translate  the files to translate, one per line, relative to the folder
#              (default: every *.zeq directly in the folder), in that order;
#   options    extra translator options on one line, paths relative to the
#              folder. With --impl the sample sources are compiled too; with
#              --include-dir DIR the files are generated into DIR inside
#              the scratch folder, so that <DIR/...> includes resolve;
#              --source-ext names the sources to compile;
#   cflags     extra compiler flags on one line, for every compilation;
#   run.cpp    a program that uses the generated code: it is built with the
#              generated and sample sources (no macros) and must run with
#              status 0;
#   run-config  with --run-only: the configuration macros to build the
#              program and the sources with, on one line (default none);
#   run-std    the language standard to build the program and its objects
#              with, on one line (default c++17), for example c++14 to run
#              the generated code under an older ISO mode; the other
#              checks stay at c++17;
#   generate.sh  run as "bash generate.sh FOLDER" before translating; the
#              *.zeq files it writes into FOLDER are translated after the
#              others (for schemas too large to keep in the tree).
# The translator runs in the schema folder and must succeed for every file.
#
# With --expect-failure the test passes only when the translator succeeds
# and at least one compilation fails: it shows that the harness reports a
# broken source instead of passing it.
#
# With --run-only the sources are built only for the program, in the
# configuration without macros (or that of run-config).
#
# MORV_RUN_FLAGS (for example sanitizer options) is passed to the
# compilations of the program's objects and to its link.
#
# Set MORV_COMPILE_KEEP=1 to keep the scratch folder for a look.

set -u

if [ $# -lt 4 ] || [ $# -gt 5 ]; then
    echo "usage: $0 TRANSLATOR COMPILER RUNTIME_DIR SCHEMA_DIR [--expect-failure]" >&2
    exit 2
fi
translator=$1
compiler=$2
runtime=$3
schema=$4
expectFailure=0
runOnly=0
if [ $# -eq 5 ]; then
    case $5 in
    --expect-failure) expectFailure=1 ;;
    --run-only) runOnly=1 ;;
    *)
        echo "$0: unknown option $5" >&2
        exit 2
        ;;
    esac
fi
runFlags=()
read -r -a runFlags <<< "${MORV_RUN_FLAGS:-}"
if [ $runOnly = 1 ]; then
    if [ ! -f "$schema/run.cpp" ]; then
        echo "$0: --run-only needs a run.cpp in $schema" >&2
        exit 2
    fi
fi

if [ ! -x "$translator" ] || [ ! -d "$runtime/ZeqE" ] || [ ! -d "$schema" ]; then
    echo "$0: missing translator, runtime or schema folder" >&2
    exit 2
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/morv-compile.XXXXXX") || exit 2
cleanup()
{
    if [ "${MORV_COMPILE_KEEP:-0}" = 1 ]; then
        echo "kept $scratch"
    else
        rm -rf "$scratch"
    fi
}
trap cleanup EXIT
trap 'exit 2' HUP INT PIPE TERM

extraFlags=()
if [ -f "$schema/cflags" ]; then
    read -r -a extraFlags < "$schema/cflags"
fi

options=()
if [ -f "$schema/options" ]; then
    read -r -a options < "$schema/options"
fi
impl=0
outDir=$scratch
sourceExt=cpp
for ((i = 0; i < ${#options[@]}; ++i)); do
    case ${options[$i]} in
    --impl) impl=1 ;;
    --include-dir) outDir=$scratch/${options[$((i + 1))]} ;;
    --source-ext) sourceExt=${options[$((i + 1))]} ;;
    esac
done
mkdir -p "$outDir"

files=()
if [ -f "$schema/translate" ]; then
    while read -r line; do
        [ -n "$line" ] && files+=("$line")
    done < "$schema/translate"
else
    for f in "$schema"/*.zeq; do
        files+=("$(basename "$f")")
    done
fi

if [ -f "$schema/generate.sh" ]; then
    mkdir -p "$scratch/schemas"
    if ! bash "$schema/generate.sh" "$scratch/schemas"; then
        echo "FAIL: $schema/generate.sh"
        exit 1
    fi
    for f in "$scratch/schemas"/*.zeq; do
        [ -f "$f" ] && files+=("$f")
    done
fi

for f in "${files[@]}"; do
    if ! (cd "$schema" && "$translator" "${options[@]}" --output-dir "$outDir" "$f"); then
        echo "FAIL: $translator ${options[*]} --output-dir $outDir $f (in $schema)"
        exit 1
    fi
done

generated=()
samples=()
for f in "${files[@]}"; do
    base=$(basename "$f" .zeq)
    generated+=("$outDir/$base.$sourceExt")
    if [ $impl = 1 ]; then
        samples+=("$outDir/${base}I.$sourceExt")
    fi
done

configs=(
    ""
    "-DZEQE_HAS_AMI -DZEQE_HAS_ROUTER -DZEQE_HAS_LOCATOR -DZEQE_HAS_WSTRING"
    "-DZEQE_PURE_CLIENT"
)
runConfig=""
runStd=c++17
if [ -f "$schema/run-std" ]; then
    read -r runStd < "$schema/run-std"
fi
if [ $runOnly = 1 ]; then
    if [ -f "$schema/run-config" ]; then
        read -r runConfig < "$schema/run-config"
    fi
    configs=("$runConfig")
fi

failures=0
# compileOne CONFIG SOURCE [OBJECT]: checks the source, or with OBJECT
# compiles it into that object file.
compileOne()
{
    local config=$1 source=$2 object=${3:-} log mode=(-fsyntax-only) step=-fsyntax-only std=c++17
    if [ -n "$object" ]; then
        mode=("${runFlags[@]}" -c -o "$object")
        step=-c
        std=$runStd
    fi
    # shellcheck disable=SC2086
    if ! log=$("$compiler" -std="$std" -Wall -Werror "${extraFlags[@]}" "${mode[@]}" $config -I "$runtime" \
        -I "$scratch" -I "$outDir" -I "$schema" "$source" 2>&1); then
        failures=$((failures + 1))
        echo "FAIL: $compiler -std=$std -Wall -Werror ${extraFlags[*]} $step $config $(basename "$source")"
        echo "$log" | sed "s|$scratch/||g" | head -n 60
    fi
}

# With a program to run, the sources of the configuration without macros
# are compiled into objects for it instead of only being checked.
runProgram=0
if [ -f "$schema/run.cpp" ]; then
    runProgram=1
fi
objects=()
for config in "${configs[@]}"; do
    for source in "${generated[@]}"; do
        if [ $runProgram = 1 ] && [ "$config" = "$runConfig" ]; then
            objects+=("$scratch/$(basename "$source").o")
            compileOne "$config" "$source" "${objects[${#objects[@]} - 1]}"
        else
            compileOne "$config" "$source"
        fi
    done
done
# The samples only add classes derived from the servants; one configuration
# is enough for them. A program may use them too.
for source in "${samples[@]}"; do
    if [ $runProgram = 1 ]; then
        objects+=("$scratch/$(basename "$source").o")
        compileOne "$runConfig" "$source" "${objects[${#objects[@]} - 1]}"
    else
        compileOne "" "$source"
    fi
done

# A schema's own program links the generated code with the stand-in and
# checks what it does (for example that values survive a round trip).
ran=""
if [ $runProgram = 1 ] && [ $failures = 0 ]; then
    ran=", run.cpp built and run"
    objects+=("$scratch/run.o")
    compileOne "$runConfig" "$schema/run.cpp" "$scratch/run.o"
    if [ $failures = 0 ]; then
        if ! log=$("$compiler" "${runFlags[@]}" -o "$scratch/run" "${objects[@]}" 2>&1); then
            failures=$((failures + 1))
            echo "FAIL: linking run.cpp with the generated sources"
            echo "$log" | sed "s|$scratch/||g" | head -n 60
        elif ! log=$("$scratch/run" 2>&1); then
            failures=$((failures + 1))
            echo "FAIL: run.cpp"
            echo "$log" | head -n 60
        fi
    fi
fi

if [ $expectFailure = 1 ]; then
    if [ $failures = 0 ]; then
        echo "FAIL: every source compiled, but this schema is meant to be rejected"
        exit 1
    fi
    echo "ok: the broken source was rejected ($failures failed step(s))"
    exit 0
fi
if [ $failures != 0 ]; then
    echo "$failures step(s) failed"
    exit 1
fi
echo "ok: ${#generated[@]} generated and ${#samples[@]} sample source(s), ${#configs[@]} configuration(s)$ran"
exit 0
