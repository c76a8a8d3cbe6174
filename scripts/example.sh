#!/usr/bin/env bash
# Sets up what is missing, builds, and translates the bundled example into out/example.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORV_TESTS=OFF
cmake --build build --target morv2cppe

rm -rf out/example
mkdir -p out/example
./build/src/driver/morv2cppe --output-dir out/example examples/Hello.zeq
echo "Translated examples/Hello.zeq into out/example:"
ls -l out/example
