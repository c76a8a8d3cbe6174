#!/usr/bin/env bash
# What `cmake --install' puts into a prefix: the program, its manual page,
# and the CMake package with its version file.
#
# usage: install.sh TRANSLATOR_BUILD_DIR SOURCE_DIR
set -euo pipefail

build=$1
source_dir=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/morv2cppe share/man/man1/morv2cppe.1 lib/cmake/Morv2cppe/Morv2cppeConfig.cmake \
    lib/cmake/Morv2cppe/Morv2cppeConfigVersion.cmake lib/cmake/Morv2cppe/Morv2cppeGenerate.cmake; do
    [ -f "$prefix/$f" ] || fail "$f was not installed"
done
[ -x "$prefix/bin/morv2cppe" ] || fail "the program is not executable"
[ "$("$prefix/bin/morv2cppe" --version)" = 1.3.0 ] || fail "the installed program does not run"
cmp -s "$prefix/share/man/man1/morv2cppe.1" "$source_dir/man/morv2cppe.1" || fail "the manual page differs"
grep -q 'Morv2cppe::morv2cppe' "$prefix"/lib/cmake/Morv2cppe/Morv2cppeTargets*.cmake ||
    fail "the package does not define Morv2cppe::morv2cppe"
echo "install: all checks passed"
