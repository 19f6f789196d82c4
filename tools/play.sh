#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it from the project's root (it reads data/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target kesh
exec ./build/kesh "$@"
