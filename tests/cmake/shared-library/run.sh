#!/usr/bin/env bash
# The generated code as a shared library built with hidden visibility, and a
# program outside it that uses every kind of generated class: it must link
# and run. The library's dynamic symbols show that the visibility really is
# hidden (an internal class stays unexported) and that the marked classes
# are exported.
#
# usage: run.sh COMPILER TRANSLATOR SOURCE_DIR
set -euo pipefail

compiler=$1
translator=$2
source_dir=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAILED ($compiler): $*" >&2
    exit 1
}

b="$work/build"
cmake -S "$source_dir/tests/cmake/shared-library" -B "$b" -G Ninja -DCMAKE_CXX_COMPILER="$compiler" \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DMORV2CPPE="$translator" \
    -DMORV_CMAKE_DIR="$source_dir/cmake" -DZEQE_INCLUDE_DIR="$source_dir/tests/runtime" \
    >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail configure; }
cmake --build "$b" -j 2 >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail build; }

# Read whole before searching: grep -q stops early, and under pipefail the
# writer's broken pipe would fail the check at random.
commands=$(grep '"command"' "$b/compile_commands.json")
[ "$(grep -c . <<<"$commands")" = 3 ] || fail "expected three compile commands: $commands"
if grep -v -- '-fvisibility=hidden' <<<"$commands" | grep -q . ||
    grep -v -- '-fvisibility-inlines-hidden' <<<"$commands" | grep -q .; then
    fail "a compile command without hidden visibility: $commands"
fi

"$b/shop_user" || fail "the program failed"

symbols=$(nm -DC --defined-only "$b/libshop.so")
for exported in 'vtable for ZeqProxy::Shop::Catalog' 'typeinfo for Shop::OutOfStock' 'vtable for Shop::Book' \
    'vtable for Shop::AMI_Catalog_find' 'Shop::Item::zeq_factory()'; do
    grep -qF "$exported" <<<"$symbols" || fail "the library does not export $exported"
done
# The object factories are the library's own business.
if grep -qF 'vtable for __F__Shop__Item' <<<"$symbols"; then
    fail "the library exports an unmarked class: its visibility is not hidden"
fi
