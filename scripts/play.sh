#!/usr/bin/env bash
# Builds TILVEN and starts it in a window, in the folder of the pictures that
# ship with it. Arguments are handed to the game (a letter, --options).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target tilven
cd images
exec ../build/tilven "$@"
