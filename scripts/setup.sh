#!/usr/bin/env bash
# Installs the Debian packages that are missing: by default what building
# the translator needs; with --tests also the test toolchain (clang and its
# sanitizer runtime for the second compiler and the fuzzers, GoogleTest,
# make and meson for the build tests, dpkg-dev for the Debian package, vim
# and Node.js with npm for the editor files); with --bench only what the
# benchmark runs besides the translator.
# usage: setup.sh [--tests | --bench]
set -euo pipefail

packages=(cmake ninja-build g++ bison flex libmcpp-dev uuid-dev)
case "${1:-}" in
"") ;;
--tests)
    packages+=(clang libclang-rt-14-dev libgtest-dev googletest make meson dpkg-dev vim)
    # Node.js may come from elsewhere than Debian (with its own npm, which
    # Debian's npm package would conflict with): only a missing one is
    # installed.
    if ! command -v node > /dev/null || ! command -v npm > /dev/null; then
        packages+=(nodejs npm)
    fi
    ;;
--bench) packages=(mcpp protobuf-compiler flatbuffers-compiler time) ;;
*)
    echo "usage: $0 [--tests | --bench]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    if [ "$status" != "install ok installed" ]; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
fi
