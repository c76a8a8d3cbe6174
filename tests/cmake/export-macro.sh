#!/usr/bin/env bash
# EXPORT_MACRO of morv2cppe_generate, through the installed package: the
# symbol reaches the translator, SYMBOL_EXPORTS is defined while the
# target's own files compile and not while its users' files do, and the
# arguments that would give the symbol twice or a symbol that is no macro
# name are refused when configuring.
#
# usage: export-macro.sh TRANSLATOR_BUILD_DIR RUNTIME_DIR
set -euo pipefail

translator_build=$1
runtime=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

cmake --install "$translator_build" --prefix "$work/prefix" >/dev/null

# The library's own file fails to compile without the definition, its
# user's file with it.
app="$work/app"
mkdir "$app"
cat >"$app/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(ExportMacro LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 17)
find_package(Morv2cppe 1.3 REQUIRED CONFIG)
add_library(words STATIC words.cpp)
target_include_directories(words PUBLIC ${ZEQE_INCLUDE_DIR})
morv2cppe_generate(words FILES Words.zeq EXPORT_MACRO WORDS_API)
add_executable(user user.cpp)
target_link_libraries(user PRIVATE words)
CMAKE
printf 'module Words\n{\n    struct Pair\n    {\n        string left;\n        string right;\n    };\n};\n' >"$app/Words.zeq"
cat >"$app/words.cpp" <<'CPP'
#include <Words.h>
#ifndef WORDS_API_EXPORTS
#error WORDS_API_EXPORTS is not defined while the library compiles
#endif
int wordsCount() { return 2; }
CPP
cat >"$app/user.cpp" <<'CPP'
#include <Words.h>
#ifdef WORDS_API_EXPORTS
#error WORDS_API_EXPORTS reached a user of the library
#endif
int wordsCount();
int main() { return wordsCount() == 2 ? 0 : 1; }
CPP
cmake -S "$app" -B "$work/build" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" -DZEQE_INCLUDE_DIR="$runtime" \
    >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail configure; }
cmake --build "$work/build" >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail build; }
grep -q '^#   ifdef WORDS_API_EXPORTS$' "$work/build/words_morv2cppe/Words.h" ||
    fail "the generated header does not use the export symbol"
"$work/build/user" || fail "the program failed"

# call arguments | message expected when configuring
while IFS='|' read -r call expected; do
    mkdir -p "$work/refused"
    cat >"$work/refused/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.20)
project(Refused LANGUAGES NONE)
find_package(Morv2cppe 1.3 REQUIRED CONFIG)
add_custom_target(t)
morv2cppe_generate(t FILES Words.zeq $call)
CMAKE
    if cmake -S "$work/refused" -B "$work/refused/build" -DCMAKE_PREFIX_PATH="$work/prefix" \
        >"$work/refused.log" 2>&1; then
        fail "accepted: $call"
    fi
    # CMake breaks long messages into lines; the words are compared alone.
    if ! tr -s ' \n' '  ' <"$work/refused.log" | grep -qF "$expected"; then
        cat "$work/refused.log"
        fail "no message \`$expected' for: $call"
    fi
    rm -rf "$work/refused"
done <<'TABLE'
EXPORT_MACRO WORDS_API OPTIONS --dll-export WORDS_API|in OPTIONS and EXPORT_MACRO both give the export symbol
EXPORT_MACRO WORDS_API OPTIONS --dll-export=OTHER_API|in OPTIONS and EXPORT_MACRO both give the export symbol
EXPORT_MACRO 1WORDS|EXPORT_MACRO `1WORDS' is not a macro name
EXPORT_MACRO WORDS-API|EXPORT_MACRO `WORDS-API' is not a macro name
EXPORT_MACRO|EXPORT_MACRO needs a value
TABLE
echo "export macro: all checks passed"
