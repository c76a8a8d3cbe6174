#!/usr/bin/env bash
# Sets up what building needs, builds the translator, and translates the
# bundled example into out/example.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORV_TESTS=OFF
cmake --build build --target morv2cppe

rm -rf out/example
mkdir -p out/example
./build/src/driver/morv2cppe --output-dir out/example examples/Hello.zeq
echo
echo "The translator: $PWD/build/src/driver/morv2cppe"
echo "  (install it with: cmake --install build --prefix <folder>)"
echo "Translated examples/Hello.zeq into:"
for f in out/example/*; do
    echo "  $PWD/$f"
done
