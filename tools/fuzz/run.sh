#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang (in build-fuzz/) and runs each for a bounded time, all
# at once, on its seeds, the game's own data files and the corpus kept from earlier runs. Prints how
# many inputs each ran; exits non-zero when a harness found a hang or a crash (the input is kept in
# build-fuzz/artifacts/). Usage: bash tools/fuzz/run.sh [seconds per harness, default 20]
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
seconds=${1:-20}
out=$root/build-fuzz

cmake -S tools/fuzz -B "$out" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$out" -j "$(nproc)"

# Seeds: the committed reproducers, then what the game ships.
seeds() {
  case $1 in
    game_config) echo data/cfg/config.txt ;;
    modus_config) echo data/cfg/modus.txt ;;
    module_chain) echo data/cfg/modules.cfg ;;
    text_grammar) echo tests/data/textgen_rules.txg data/cfg/*.txg ;;
    items_file) echo data/cfg/items.cfg ;;
    recipes_file) echo data/cfg/recipes.cfg ;;
    skills_file) echo data/cfg/skills.txt ;;
    picture) echo data/img/title.png data/img/skill_life.png ;;
    font_name) ;;
    userpref) ;;
  esac
}

harnesses=(game_config modus_config module_chain text_grammar userpref picture font_name items_file recipes_file
  skills_file)
rm -rf "$out/artifacts"
mkdir -p "$out/artifacts"
# Leaks are the test suite's business: libtcod's parser keeps what it parsed for good.
export ASAN_OPTIONS=detect_leaks=0
# libtcod's parser also keeps a little of every file it reads (its lexer's save points are never
# freed), so a reader's harness grows by tens, on some inputs over a hundred, megabytes a second:
# each harness runs in sessions of at most SESSION seconds, each a fresh process on the corpus the
# last one left, until its time is up.
SESSION=8

# Runs harness $1 for $seconds in all; its last line is the sum of the inputs run, or FAULT.
fuzzFor() {
  local h=$1 left=$seconds total=0 n
  while [ "$left" -gt 0 ]; do
    local now=$((left < SESSION ? left : SESSION))
    # Absolute paths: the harnesses work in a folder of their own, and start in one too, since the
    # game's globals that some of them link are built (and may write) before the harness runs.
    if ! (cd "$out/start/$h" && exec "$out/fuzz_$h" -max_total_time="$now" -timeout=10 -rss_limit_mb=2048 \
      -detect_leaks=0 -close_fd_mask=3 -dict="$root/tools/fuzz/parser.dict" -artifact_prefix="$out/artifacts/$h-" \
      "$out/corpus/$h") >"$out/$h.log" 2>&1; then
      echo FAULT
      return 1
    fi
    n=$(grep -o 'Done [0-9]* runs' "$out/$h.log" | grep -o '[0-9]*' || echo 0)
    total=$((total + n))
    left=$((left - now))
  done
  echo "$total"
}

pids=()
for h in "${harnesses[@]}"; do
  corpus=$out/corpus/$h
  mkdir -p "$corpus" "$out/start/$h"
  for f in $(seeds "$h") tools/fuzz/seeds/"$h"/*; do
    [ -f "$f" ] && cp "$f" "$corpus/seed-$(basename "$f")"
  done
  fuzzFor "$h" >"$out/$h.total" &
  pids+=($!)
done

failed=0
for i in "${!harnesses[@]}"; do
  h=${harnesses[$i]}
  if wait "${pids[$i]}"; then
    echo "fuzz_$h: $(tail -1 "$out/$h.total") inputs in ${seconds} s, no fault"
  else
    failed=1
    echo "fuzz_$h: FAULT, see $out/$h.log and $out/artifacts/"
    grep -m3 -E 'ERROR|timeout|deadly' "$out/$h.log" || true
  fi
done
exit $failed
