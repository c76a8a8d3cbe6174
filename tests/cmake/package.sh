#!/usr/bin/env bash
# The Debian package that `cpack -G DEB' makes from the build folder: its
# control fields and dependencies, its files against the manifest of an
# install into a scratch /usr, and its use: unpacked into a scratch folder,
# it builds and runs the example consumer.
#
# usage: package.sh TRANSLATOR_BUILD_DIR SOURCE_DIR
set -euo pipefail

build=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# -B keeps the package and cpack's staging folder out of the build folder.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/package/*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no package, or more than one: ${debs[*]}"
deb=${debs[0]}

info=$(dpkg-deb -I "$deb")
field() {
    sed -n "s/^ $1: //p" <<<"$info"
}
[ "$(field Package)" = morv2cppe ] || fail "package name: $(field Package)"
[ "$(field Version)" = 1.3.0 ] || fail "version: $(field Version)"
[ "$(field Section)" = devel ] || fail "section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no maintainer"
[ -n "$(field Description)" ] || fail "no description"
depends=$(field Depends)
for library in libmcpp libstdc++ libc6; do
    grep -q "\\(^\\|, \\)$library" <<<"$depends" || fail "the dependencies name no $library: $depends"
done

# The manifest of this install is taken from the install script itself: the
# build folder's install_manifest.txt is written by every install from that
# folder, and other tests install from it at the same time.
cat >"$work/install.cmake" <<CMAKE
set(CMAKE_INSTALL_PREFIX "$work/root/usr")
include("$build/cmake_install.cmake")
list(JOIN CMAKE_INSTALL_MANIFEST_FILES "\\n" manifest)
file(WRITE "$work/manifest.txt" "\${manifest}\\n")
CMAKE
cmake -P "$work/install.cmake" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "install"; }
installed=$(sed "s|^$work/root/||" "$work/manifest.txt" | sort)
packaged=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./||' | sort)
[ "$installed" = "$packaged" ] || fail "the package's files differ from the install's:
$(diff <(echo "$installed") <(echo "$packaged"))"
grep -qx usr/bin/morv2cppe <<<"$packaged" || fail "the package holds no usr/bin/morv2cppe"

dpkg-deb -x "$deb" "$work/unpacked"
[ "$("$work/unpacked/usr/bin/morv2cppe" --version)" = 1.3.0 ] || fail "the packaged program does not run"
cmake -S "$source_dir/examples/consumer" -B "$work/consumer" -G Ninja -DCMAKE_PREFIX_PATH="$work/unpacked/usr" \
    -DZEQE_INCLUDE_DIR="$source_dir/tests/runtime" >"$work/consumer.log" 2>&1 ||
    { cat "$work/consumer.log"; fail "configure the example consumer"; }
grep -qF "$work/unpacked/usr/bin/morv2cppe" "$work/consumer/build.ninja" ||
    fail "the example consumer does not use the packaged translator"
cmake --build "$work/consumer" >"$work/consumer.log" 2>&1 || { cat "$work/consumer.log"; fail "build the example consumer"; }
"$work/consumer/greeter" >/dev/null || fail "the example consumer failed"
echo "package: all checks passed"
