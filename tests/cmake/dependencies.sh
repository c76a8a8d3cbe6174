#!/usr/bin/env bash
# A user's project built with the installed package and one build tool: the
# first build translates every schema and the program runs; a build with
# nothing changed does nothing; touching a schema translates again exactly
# that schema and the schemas that include it, directly or not; an edited
# included schema reaches the code of its includers; two build folders get
# the same bytes, also when one is inside the project; OUT_VAR names
# exactly the files generated; the sample implementations come from their
# own target, which writes the samples of the schemas that have none and
# nothing else, and leaves existing samples alone. The project and the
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
    cmake -S "$src" -B "$1" -G "$generator" -DCMAKE_PREFIX_PATH="$work/prefix" -DZEQE_INCLUDE_DIR="$runtime" \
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
listed=$(sort "$b/shop-generated.txt")
written=$(find "$gen" -type f | sort)
[ "$listed" = "$written" ] || fail "OUT_VAR listed:
$listed
the build wrote:
$written"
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

impl="$b/shop_morv2cppe_impl"
# Runs the impl target in build folder $1; the log is in $work/impl.log.
run_impl() {
    cmake --build "$1" --target shop_morv2cppe_impl >"$work/impl.log" 2>&1
}
# Each file of the impl folder with its bytes and time, so that a sample
# written again, even with the same bytes, is noticed.
impl_state() {
    (cd "$impl" && find . -type f -printf '%P %T@\n' | sort && find . -type f -exec md5sum {} + | sort)
}
# The impl folder holds exactly the samples of the schemas named.
expect_samples() {
    local expected="" name
    for name in "$@"; do
        expected+="${name}I.cpp"$'\n'"${name}I.h"$'\n'
    done
    local found
    found=$(cd "$impl" && find . -mindepth 1 ! -type d -printf '%P\n' | sort)
    [ "$found" = "$(printf '%s' "$expected" | sort)" ] || fail "the impl folder holds:
$found"
}

run_impl "$b" || { cat "$work/impl.log"; fail "impl target"; }
expect_samples shop/Common shop/Orders Catalog Other
grep -q 'class DeskI : virtual public Desk' "$impl/shop/OrdersI.h" || fail "no sample class in shop/OrdersI.h"
# The samples include the generated headers by the names the build gives
# them, so they compile beside the build's own code.
cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$b/CMakeCache.txt")
"$cxx" -std=c++17 -fsyntax-only -I"$gen" -I"$impl" -I"$runtime" "$impl/shop/OrdersI.cpp" ||
    fail "the sample shop/OrdersI.cpp does not compile"
run_impl "$b2" || { cat "$work/impl.log"; fail "impl target in the second build folder"; }
diff -r "$impl" "$b2/shop_morv2cppe_impl" || fail "two build folders wrote different samples"
build_nothing "$b" "after the impl target"

# A second run writes nothing, also over a sample the user has edited.
echo '// filled in by hand' >>"$impl/shop/CommonI.h"
before=$(impl_state)
run_impl "$b" || { cat "$work/impl.log"; fail "a second run of the impl target failed"; }
[ "$(impl_state)" = "$before" ] || fail "a second run of the impl target wrote samples again"

# A schema added later gets its samples; the others are left as they are.
printf 'module Shop\n{\n    interface Till\n    {\n        void ring();\n    };\n};\n' >"$src/schema/shop/Extra.zeq"
sed -i 's|Other.zeq$|Other.zeq schema/shop/Extra.zeq|' "$src/CMakeLists.txt"
run_impl "$b" || { cat "$work/impl.log"; fail "the impl target after a schema was added"; }
expect_samples shop/Common shop/Orders Catalog Other shop/Extra
[ "$(impl_state | grep -v Extra)" = "$before" ] || fail "adding a schema changed the samples of the others"
grep -q 'class TillI' "$impl/shop/ExtraI.h" || fail "no sample class in shop/ExtraI.h"

# A schema the translator rejects fails the target and leaves no sample
# and nothing else behind.
printf 'module Shop { struct Broken { int x }; };\n' >"$src/schema/shop/Broken.zeq"
sed -i 's|Extra.zeq$|Extra.zeq schema/shop/Broken.zeq|' "$src/CMakeLists.txt"
if run_impl "$b"; then
    fail "the impl target succeeded over a schema with an error"
fi
grep -q 'no samples for' "$work/impl.log" || { cat "$work/impl.log"; fail "no message for the failed schema"; }
expect_samples shop/Common shop/Orders Catalog Other shop/Extra
echo "dependencies with $generator: all checks passed"
