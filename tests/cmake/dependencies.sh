#!/usr/bin/env bash
# A user's project built with the installed package and one build tool: the
# first build translates every schema and the program runs; a build with
# nothing changed does nothing; touching a schema translates again exactly
# that schema and the schemas that include it, directly or not; an edited
# included schema reaches the code of its includers; two build folders get
# the same bytes, also when one is inside the project; the sample
# implementations come from their own target, once. The project and the
# build folders have a blank in their paths, so every name in the rules
# needs its escape.
#
# usage: dependencies.sh GENERATOR TRANSLATOR_BUILD_DIR RUNTIME_DIR FIXTURE_DIR
set -euo pipefail

generator=$1
translator_build=$2
runtime=$3
fixture=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAILED ($generator): $*" >&2
    exit 1
}

cmake --install "$translator_build" --prefix "$work/prefix" >/dev/null
src="$work/the project"
cp -r "$fixture" "$src"

configure() {
    cmake -S "$src" -B "$1" -G "$generator" -DCMAKE_PREFIX_PATH="$work/prefix" -DZEQE_RUNTIME_DIR="$runtime" \
        >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "configure $1"; }
}

# Builds and prints the schemas translated, one per line, sorted.
build() {
    cmake --build "$1" -j 2 >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "build $1"; }
    sed -n 's/.*Translating //p' "$work/build.log" | sort | tr '\n' ' '
}

# A build that must do nothing at all.
build_nothing() {
    local translated
    translated=$(build "$1")
    [ -z "$translated" ] || fail "$2: a build with nothing changed translated: $translated"
    if grep -Eq 'Building|Linking' "$work/build.log"; then
        cat "$work/build.log"
        fail "$2: a build with nothing changed compiled"
    fi
}

# Makes a file newer than everything built so far, whatever the clock's
# resolution.
touch_newer() {
    local file="$src/$1" newest
    newest=$(find "$b" -type f -printf '%T@ %p\n' | sort -n | tail -n 1 | cut -d' ' -f2-)
    touch "$file"
    while ! [ "$file" -nt "$newest" ]; do
        sleep 0.01
        touch "$file"
    done
}

b="$work/build one"
configure "$b"
translated=$(build "$b")
expected="Other.zeq schema/Catalog.zeq schema/shop/Common.zeq schema/shop/Orders.zeq "
[ "$translated" = "$expected" ] || fail "first build translated: $translated"
"$b/shop" || fail "the program built from the generated code failed"
gen="$b/shop_morv2cppe"
for f in Catalog.h Catalog.cpp Other.h Other.cpp shop/Common.h shop/Common.cpp shop/Orders.h shop/Orders.cpp; do
    [ -f "$gen/$f" ] || fail "no $f in the output folder"
done
[ ! -e "$b/shop_morv2cppe_impl/shop/CommonI.h" ] || fail "the build wrote the sample implementations"
build_nothing "$b" "after the first build"

# touched schema | schemas translated again
while IFS='|' read -r touched expect; do
    touch_newer "$touched"
    translated=$(build "$b")
    [ "$translated" = "$expect" ] || fail "after touching $touched, translated: '$translated', expected: '$expect'"
    build_nothing "$b" "after touching $touched"
done <<'TABLE'
schema/shop/Common.zeq|schema/Catalog.zeq schema/shop/Common.zeq schema/shop/Orders.zeq 
schema/shop/Orders.zeq|schema/Catalog.zeq schema/shop/Orders.zeq 
schema/Catalog.zeq|schema/Catalog.zeq 
Other.zeq|Other.zeq 
main.cpp|
TABLE

# A member added to an included structure changes the code of the
# structures that hold it.
cp "$gen/shop/Orders.cpp" "$work/Orders.before"
sed -i 's/long cents;/long cents;\n        int rate;/' "$src/schema/shop/Common.zeq"
touch_newer schema/shop/Common.zeq
build "$b" >/dev/null
if cmp -s "$work/Orders.before" "$gen/shop/Orders.cpp"; then
    fail "Orders.cpp did not change when a member was added to the structure it holds"
fi
"$b/shop" || fail "the program failed after the edit"

# The second folder inside the project, where users often build: its name
# must not reach the generated code either.
b2="$src/build two"
configure "$b2"
build "$b2" >/dev/null
diff -r "$gen" "$b2/shop_morv2cppe" || fail "two build folders generated different bytes"

cmake --build "$b" --target shop_morv2cppe_impl >"$work/impl.log" 2>&1 || { cat "$work/impl.log"; fail "impl target"; }
for f in shop/CommonI.h shop/CommonI.cpp shop/OrdersI.h CatalogI.cpp OtherI.h; do
    [ -f "$b/shop_morv2cppe_impl/$f" ] || fail "the impl target wrote no $f"
done
if cmake --build "$b" --target shop_morv2cppe_impl >"$work/impl.log" 2>&1; then
    fail "a second run of the impl target overwrote the samples"
fi
grep -q "already exists - will not overwrite" "$work/impl.log" || { cat "$work/impl.log"; fail "impl message"; }
build_nothing "$b" "after the impl target"
echo "dependencies with $generator: all checks passed"
