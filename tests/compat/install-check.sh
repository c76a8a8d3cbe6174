#!/usr/bin/env bash
# What `cmake --install' gives a user of morv-compat: the program beside the
# translator, its manual page, and the imported target Morv2cppe::morv-compat
# that a project finds with find_package(Morv2cppe).
#
#   install-check.sh BUILD_DIR SOURCE_DIR
set -euo pipefail

build_dir=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

fail() {
    echo "install-check: $1" >&2
    exit 1
}

cmake --install "$build_dir" --prefix "$prefix" >/dev/null
[ -x "$prefix/bin/morv-compat" ] || fail "bin/morv-compat is missing or not executable"
[ -x "$prefix/bin/morv2cppe" ] || fail "bin/morv2cppe is missing beside it"
cmp -s "$prefix/share/man/man1/morv-compat.1" "$source_dir/man/morv-compat.1" || fail "the manual page differs"
"$prefix/bin/morv-compat" --list-rules | grep -q '^STRUCT_MEMBER_ADDED	wire	' || fail "the installed program does not run"

mkdir "$work/user"
cat >"$work/user/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(user NONE)
find_package(Morv2cppe REQUIRED)
get_target_property(compat Morv2cppe::morv-compat LOCATION)
file(WRITE ${CMAKE_BINARY_DIR}/compat.txt "${compat}")
CMAKE
cmake -S "$work/user" -B "$work/user/build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null ||
    fail "a project cannot find the package"
[ "$(cat "$work/user/build/compat.txt")" = "$prefix/bin/morv-compat" ] ||
    fail "Morv2cppe::morv-compat does not name the installed program"
echo "morv-compat installs with its manual page and package target"
