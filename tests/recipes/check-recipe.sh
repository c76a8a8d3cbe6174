#!/usr/bin/env bash
# A build recipe of the README, taken from the README's own text, run on a
# project of schemas in nested folders that include each other (with <...>
# through -Ischema and with "..." beside the includer), compiled against
# the runtime stand-in and linked into a program that runs:
#
# - the first build translates every schema, and a build right after it
#   has nothing to do;
# - touching each schema in turn translates exactly it and the schemas that
#   include it, directly or not, and leaves nothing for the next build;
# - renaming an included schema, and deleting one, each with the include
#   line edited, build without "No rule to make target", name no stale
#   header, and leave nothing for the next build.
#
# usage: check-recipe.sh make|meson TRANSLATOR README PROJECT RUNTIME_DIR
set -euo pipefail

kind=$1
translator=$(realpath "$2")
readme=$3
fixture=$4
runtime=$(realpath "$5")

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=extract.sh
. "$here/extract.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
src="$work/project"
cp -r "$fixture" "$src"
log="$work/build.log"

fail() {
    echo "FAILED ($kind): $*" >&2
    exit 1
}

case $kind in
make)
    recipe_block "$readme" make >"$work/Makefile.recipe" || fail "no Make recipe in the README"
    gen="$src/gen"
    # The project's build files as the user writes them from the recipe.
    write_build_files() {
        cmp -s "$work/Makefile.recipe" "$src/Makefile" || cp "$work/Makefile.recipe" "$src/Makefile"
    }
    make_in() {
        make -C "$src" MORV2CPPE="$translator" ZEQE_INCLUDE_DIR="$runtime" "$@"
    }
    run_build() {
        make_in -j 2 >"$log" 2>&1
    }
    up_to_date() {
        make_in -q >/dev/null 2>&1
    }
    program="$src/shop"
    ;;
meson)
    recipe_block "$readme" meson-top >"$work/top.recipe" || fail "no top meson.build in the README"
    recipe_block "$readme" meson-folder >"$work/folder.recipe" || fail "no schema folder meson.build in the README"
    gen="$work/build/schema"
    # One meson.build per schema folder: the folder's schemas, the recipe's
    # lines, its sub-folders. Rewritten only when it changes, as a user
    # edits it.
    write_build_files() {
        cp -p "$work/top.recipe" "$src/meson.build.new"
        local dir
        while IFS= read -r dir; do
            {
                printf 'schemas = ['
                (cd "$dir" && find . -maxdepth 1 -name '*.zeq' | sed 's|^\./||' | sort | sed "s/.*/'&'/" |
                    paste -sd, - | sed 's/,/, /g')
                printf ']\n'
                cat "$work/folder.recipe"
                (cd "$dir" && find . -mindepth 1 -maxdepth 1 -type d | sed 's|^\./||' | sort |
                    sed "s/.*/subdir('&')/")
            } >"$dir/meson.build.new"
        done < <(find "$src/schema" -type d)
        local new
        while IFS= read -r new; do
            if cmp -s "$new" "${new%.new}"; then
                rm "$new"
            else
                mv "$new" "${new%.new}"
            fi
        done < <(find "$src" -name meson.build.new)
    }
    run_build() {
        if [ ! -d "$work/build" ]; then
            PATH="$(dirname "$translator"):$PATH" meson setup "$work/build" "$src" -Dcpp_args="-I$runtime" \
                >"$log" 2>&1 || return 1
        fi
        PATH="$(dirname "$translator"):$PATH" ninja -C "$work/build" -j 2 -v >"$log" 2>&1
    }
    up_to_date() {
        ninja -C "$work/build" -n | grep -q '^ninja: no work to do\.$'
    }
    program="$work/build/shop"
    ;;
*)
    fail "unknown recipe $kind"
    ;;
esac

[ "$(basename "$translator")" = morv2cppe ] || fail "the translator must be called morv2cppe: $translator"

# Builds and prints the schemas translated, sorted, one line.
build() {
    write_build_files
    run_build || { cat "$log" >&2; fail "build failed: $1"; }
    if grep -q 'No rule to make target' "$log"; then
        cat "$log" >&2
        fail "$1: make found no rule"
    fi
    # The translation lines end with the input, relative to the project or
    # to the build folder.
    { grep -- '--depend-file' "$log" || true; } | sed -E 's/.* ([^ ]+)$/\1/; s|^(\.\./)+||; s|^(.*/)?project/||' | sort | tr '\n' ' '
}

# Makes a file newer than everything built so far, whatever the clock's
# resolution.
touch_newer() {
    local file="$src/$1" newest
    newest=$(find "$src" "$work" -type f -printf '%T@ %p\n' | sort -n | tail -n 1 | cut -d' ' -f2-)
    touch "$file"
    while ! [ "$file" -nt "$newest" ]; do
        sleep 0.01
        touch "$file"
    done
}

# A step's translations, then a build with nothing to do and a program
# that runs.
check_step() {
    local what=$1 expected=$2 translated
    translated=$(build "$what")
    [ "$translated" = "$expected" ] || fail "$what translated '$translated', expected '$expected'"
    up_to_date || fail "$what left work for the next build"
    "$program" || fail "$what: the program failed"
}

all="schema/Store.zeq schema/shop/Catalog.zeq schema/shop/common/Audit.zeq schema/shop/common/Money.zeq "
all+="schema/util/Point.zeq "
check_step "the first build" "$all"
for f in Store.h Store.cpp shop/Catalog.h shop/Catalog.cpp shop/common/Audit.h shop/common/Money.cpp util/Point.h; do
    [ -f "$gen/$f" ] || fail "no $f in the output folder"
done
grep -qxF '#include <shop/Catalog.h>' "$gen/shop/Catalog.cpp" || fail "shop/Catalog.cpp does not include <shop/Catalog.h>"

# touched schema | schemas translated again
while IFS='|' read -r touched expected; do
    touch_newer "$touched"
    check_step "touching $touched" "$expected"
done <<'TABLE'
schema/shop/common/Audit.zeq|schema/Store.zeq schema/shop/Catalog.zeq schema/shop/common/Audit.zeq 
schema/shop/common/Money.zeq|schema/Store.zeq schema/shop/Catalog.zeq schema/shop/common/Money.zeq 
schema/shop/Catalog.zeq|schema/Store.zeq schema/shop/Catalog.zeq 
schema/Store.zeq|schema/Store.zeq 
schema/util/Point.zeq|schema/util/Point.zeq 
main.cpp|
TABLE

mv "$src/schema/shop/common/Money.zeq" "$src/schema/shop/common/Price.zeq"
sed -i 's/Money\.zeq/Price.zeq/' "$src/schema/shop/Catalog.zeq"
check_step "renaming an included schema" "schema/Store.zeq schema/shop/Catalog.zeq schema/shop/common/Price.zeq "
grep -qxF '#include <shop/common/Price.h>' "$gen/shop/Catalog.h" || fail "shop/Catalog.h does not include the renamed header"
! grep -q 'Money\.h' "$gen/shop/Catalog.h" || fail "shop/Catalog.h still includes the header of the old name"

rm "$src/schema/shop/common/Audit.zeq"
sed -i '/Audit\|Stamp/d' "$src/schema/shop/Catalog.zeq"
check_step "deleting an included schema" "schema/Store.zeq schema/shop/Catalog.zeq "
! grep -q 'Audit' "$gen/shop/Catalog.h" || fail "shop/Catalog.h still includes the deleted schema's header"

echo "the $kind recipe of the README: all checks passed"
