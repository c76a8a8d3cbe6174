#!/usr/bin/env bash
# morv2cppe_generate under Ninja, through the installed package: after an
# included schema is deleted (and its include line with it), the build
# translates its includers once and then has nothing to do. (Under Unix
# Makefiles CMake itself keeps the deleted file among the prerequisites;
# the README's limits say how to recover.)
#
# usage: cmake-deleted-include.sh TRANSLATOR_BUILD_DIR PROJECT RUNTIME_DIR
set -euo pipefail

translator_build=$1
fixture=$2
runtime=$(realpath "$3")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

cmake --install "$translator_build" --prefix "$work/prefix" >/dev/null
src="$work/project"
cp -r "$fixture" "$src"
cat >"$src/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(Shop LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 17)
find_package(Morv2cppe 1.3 REQUIRED CONFIG)
add_executable(shop main.cpp)
target_include_directories(shop PRIVATE ${ZEQE_INCLUDE_DIR})
file(GLOB_RECURSE schemas CONFIGURE_DEPENDS schema/*.zeq)
morv2cppe_generate(shop FILES ${schemas} INCLUDE_DIRS schema)
CMAKE

b="$work/build"
cmake -S "$src" -B "$b" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" -DZEQE_INCLUDE_DIR="$runtime" \
    >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; fail "configure"; }

# Builds and prints the schemas translated, sorted, one line.
build() {
    cmake --build "$b" -j 2 >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; fail "build: $1"; }
    { grep -o 'Translating .*' "$work/build.log" || true; } | sed "s|Translating ${src}/||" | sort | tr '\n' ' '
}

build_nothing() {
    local translated
    translated=$(build "$1")
    [ -z "$translated" ] || fail "$1: a build with nothing changed translated: $translated"
    grep -q 'ninja: no work to do' "$work/build.log" || { cat "$work/build.log" >&2; fail "$1: the build did work"; }
}

build "the first build" >/dev/null
"$b/shop" || fail "the program failed"
build_nothing "after the first build"

rm "$src/schema/shop/common/Audit.zeq"
sed -i '/Audit\|Stamp/d' "$src/schema/shop/Catalog.zeq"
translated=$(build "after the deletion")
[ "$translated" = "schema/Store.zeq schema/shop/Catalog.zeq " ] || fail "after the deletion, translated: $translated"
"$b/shop" || fail "the program failed after the deletion"
build_nothing "after the deletion"
build_nothing "a second time after the deletion"
echo "a deleted include under Ninja: all checks passed"
