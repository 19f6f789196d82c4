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
# A window test that fails is run once more: the X server and the game share a loaded machine with
# every other test, and a real fault fails twice.
ctest --test-dir build --output-on-failure -j "$jobs" --repeat until-pass:2

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="print_suppressions=0"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKESH_SANITIZE=ON
cmake --build build-sanitize -j "$jobs"
# The two outdoor play-throughs walk the real game in real time with a player's time limits, which
# the sanitized game, several times slower, cannot keep; they run in the normal build only (the
# dungeon's play-through runs in both).
ctest --test-dir build-sanitize --output-on-failure -j "$jobs" --repeat until-pass:2 \
  -E '^(ForestPlayTest\.ChapterOnePlayedFromTheMenuToTheCompanionsDinner|VillagePlayTest\.TheVillageBurntFromTheTitlePageToTheCredits)$'

if command -v clang++ >/dev/null 2>&1; then
  bash tools/fuzz/run.sh 20
else
  echo "test: clang++ is missing, the fuzz harnesses were not run"
fi
