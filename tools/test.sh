#!/usr/bin/env bash
# Installs what is missing, checks the include rules and that every C++ file is formatted as
# .clang-format says, builds everything and runs every test: once in a normal build, then again
# with AddressSanitizer and UndefinedBehaviorSanitizer; then, when clang is there, every file
# reader's fuzz harness for a short while. The last lines say how many inputs each harness ran.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
jobs=$(nproc)

# Which subsystem may include which.
bash tools/check_includes.sh
# Every C++ file formatted (tables kept with clang-format off).
bash tools/check_format.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="print_suppressions=0"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKESH_SANITIZE=ON
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

if command -v clang++ >/dev/null 2>&1; then
  bash tools/fuzz/run.sh 20
else
  echo "test: clang++ is missing, the fuzz harnesses were not run"
fi
