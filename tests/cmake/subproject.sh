#!/usr/bin/env bash
# The translator's source tree inside a user's project (add_subdirectory):
# it brings no tests, no install rules and no packaging, keeps its build
# helpers in its own binary folder, and morv2cppe_generate uses the program
# built in the tree. Configured only: building the translator twice would be slow and
# shows nothing more.
#
# usage: subproject.sh SOURCE_DIR
set -euo pipefail

source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

mkdir "$work/app"
cat >"$work/app/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.20)
project(App LANGUAGES CXX)
add_subdirectory("$source_dir" morv)
add_executable(app main.cpp)
morv2cppe_generate(app FILES Hello.zeq)
add_library(lib STATIC)
morv2cppe_generate(lib FILES Hello.zeq OUTPUT_DIR gen OPTIONS --header-ext=hpp --source-ext cc)
CMAKE
printf 'module Demo { struct S { int x; }; };\n' >"$work/app/Hello.zeq"
printf '#include <Hello.h>\nint main() { return 0; }\n' >"$work/app/main.cpp"

b="$work/build"
cmake -S "$work/app" -B "$b" -G Ninja >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail configure; }

[ ! -e "$b/layer-include" ] || fail "build helpers went into the including project's top binary folder"
[ ! -e "$b/CPackConfig.cmake" ] || fail "the translator's packaging settings went into the including project"
[ -d "$b/morv/layer-include" ] || fail "no build helpers in the translator's own binary folder"
# The tools' listings are read whole before they are searched: grep -q
# stops at the first match, and under pipefail the writer's broken pipe
# would fail the check at random.
targets=$(ninja -C "$b" -t targets all)
if grep -Eq '_tests|gtest|fuzz' <<<"$targets"; then
    fail "test or fuzzing targets came along"
fi
tests=$(ctest --test-dir "$b" -N | sed -n 's/^Total Tests: //p')
[ "$tests" = 0 ] || fail "$tests tests came along"
query=$(ninja -C "$b" -t query app_morv2cppe/Hello.cpp)
grep -q 'morv/src/driver/morv2cppe' <<<"$query" ||
    fail "the translation does not use the translator of the tree"
for f in gen/Hello.hpp gen/Hello.cc; do
    ninja -C "$b" -t query "$f" >/dev/null 2>&1 || fail "no rule for $f (OUTPUT_DIR and the extensions of OPTIONS)"
done

# Options the function sets itself are refused when configuring.
printf 'morv2cppe_generate(app FILES Hello.zeq OPTIONS --output-dir x)\n' >>"$work/app/CMakeLists.txt"
if cmake -S "$work/app" -B "$work/refused" -G Ninja >"$work/refused.log" 2>&1; then
    fail "--output-dir in OPTIONS was accepted"
fi
grep -q "is not for OPTIONS" "$work/refused.log" || { cat "$work/refused.log"; fail "no message for --output-dir in OPTIONS"; }

cmake --install "$b" --prefix "$work/prefix" >/dev/null 2>&1 || true
[ ! -e "$work/prefix/bin/morv2cppe" ] || fail "the translator installs itself with the including project"
echo "subproject: all checks passed"
