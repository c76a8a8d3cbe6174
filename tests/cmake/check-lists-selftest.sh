#!/usr/bin/env bash
# The list check must notice an unlisted source, an unlisted schema folder
# and a glob, and accept lists that are complete.
set -euo pipefail

check=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

mkdir -p "$scratch/src/gen" "$scratch/tests/gen" "$scratch/tests/compile/inputs/classes" "$scratch/tests/runtime-tests"
touch "$scratch/src/gen/Gen.cpp" "$scratch/tests/gen/GenTest.cpp"
printf 'set(MORV_GEN_SOURCES\n    Gen.cpp\n)\n' >"$scratch/src/gen/CMakeLists.txt"
printf 'morv_layer_tests(gen LINK morv_gen SOURCES\n    GenTest.cpp\n)\n' >"$scratch/tests/CMakeLists.txt"
printf 'set(morv_schemas\n    classes\n)\n' >"$scratch/tests/compile/CMakeLists.txt"

bash "$check" "$scratch" >/dev/null || { echo "complete lists were rejected"; exit 1; }

expect_rejected() {
    if bash "$check" "$scratch" >/dev/null; then
        echo "$1 was accepted"
        exit 1
    fi
}

touch "$scratch/src/gen/GenUtil.cpp"
expect_rejected "an unlisted source"
rm "$scratch/src/gen/GenUtil.cpp"

touch "$scratch/src/gen/en.cpp"
expect_rejected "a source whose name is the end of a listed one"
rm "$scratch/src/gen/en.cpp"

mkdir "$scratch/tests/runtime-tests/calls"
expect_rejected "an unlisted schema folder"
rmdir "$scratch/tests/runtime-tests/calls"

printf 'file(GLOB x CONFIGURE_DEPENDS *.cpp)\n' >>"$scratch/src/gen/CMakeLists.txt"
expect_rejected "a glob"
echo "the list check rejects unlisted files and globs"
