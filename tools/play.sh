#!/usr/bin/env bash
# Installs what is missing, builds the game and the tool (not the tests and
# benchmarks: tools/test.sh builds those), writes the sample data set into
# ./data when it is not there yet, and starts on it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
# The compiler the test command builds with, so that what its tests pass is
# what is played.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    >/dev/null
cmake --build build -j "$(nproc)" --target orvane orvane-tool
data="$(pwd)/data"
# A data folder from before the art was generated gets the whole set anew.
if ./build/orvane-tool sample --help >/dev/null 2>&1 &&
   { [ ! -d "$data/dat" ] || [ ! -f "$data/dat/art/gui/mainmenu_but.bmp" ]; }; then
  ./build/orvane-tool sample --data "$data"
fi
if [ -x ./build/orvane ]; then
  exec ./build/orvane --data "$data" "$@"
fi
# The game itself is not built yet: show what the headless tool can do.
exec ./build/orvane-tool --help
