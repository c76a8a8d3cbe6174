#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# With --bench, only what the benchmark runs besides the translator.
set -euo pipefail

packages=(cmake ninja-build g++ clang libclang-rt-14-dev bison flex libmcpp-dev uuid-dev libgtest-dev googletest)
if [ "${1:-}" = --bench ]; then
    packages=(mcpp protobuf-compiler flatbuffers-compiler time)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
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
