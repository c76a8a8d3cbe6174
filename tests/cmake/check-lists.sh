#!/usr/bin/env bash
# Every source file, layer test file and schema folder is named in the list
# of the CMake file that builds it, and no CMake file globs: sources are
# listed so that a build with nothing changed never configures again, and a
# file missing from a list would silently go unbuilt and untested.
# Usage: check-lists.sh <project root>
set -euo pipefail

root=$1
missing=0

# listed <cmake file> <word>: the word stands in the file on its own.
listed() {
    grep -Eq "(^|[[:space:]/(])$(printf '%s' "$2" | sed 's/[.[\*^$]/\\&/g')([[:space:])]|$)" "$1"
}

report() {
    echo "$1 is not listed in $2"
    missing=1
}

for dir in "$root"/src/*/; do
    layer=$(basename "$dir")
    for f in "$dir"*.cpp; do
        [ -e "$f" ] || continue
        listed "$dir/CMakeLists.txt" "$(basename "$f")" || report "src/$layer/$(basename "$f")" "src/$layer/CMakeLists.txt"
    done
done

for layer in support preprocess parser cppmap gen driver compat; do
    for f in "$root/tests/$layer"/*.cpp; do
        [ -e "$f" ] || continue
        listed "$root/tests/CMakeLists.txt" "$(basename "$f")" || report "tests/$layer/$(basename "$f")" tests/CMakeLists.txt
    done
done

for parent in tests/compile/inputs tests/runtime-tests; do
    for dir in "$root/$parent"/*/; do
        [ -d "$dir" ] || continue
        name=$(basename "$dir")
        listed "$root/tests/compile/CMakeLists.txt" "$name" || report "$parent/$name" tests/compile/CMakeLists.txt
    done
done

while IFS= read -r -d '' f; do
    if grep -Eq 'CONFIGURE_DEPENDS|file\(GLOB' "$f"; then
        echo "${f#"$root"/} globs; list the files instead"
        missing=1
    fi
done < <(find "$root" \( -name 'build*' -o -name .git -o -name out \) -prune -o \
    \( -name CMakeLists.txt -o -name '*.cmake' -o -name '*.cmake.in' \) -print0)

exit $missing
