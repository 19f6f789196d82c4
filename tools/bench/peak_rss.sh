#!/usr/bin/env bash
# The game's memory while playing the forest and at its exit, when it saves: the real executable in
# a private Xvfb, on a copy of data/ whose module chain starts the chapter-one forest at once (seed
# 11, debug keys on), played for a few seconds, then closed with Alt+F4 as a player would.
# Prints the peak resident size while playing (VmHWM just before the close) and over the whole run
# (/usr/bin/time -v), in kB, and the size of the save written.
#
# Run from the project's root: bash tools/bench/peak_rss.sh [path/to/kesh]
set -euo pipefail
bin=$(realpath "${1:-build/kesh}")
src=$(realpath data)
PLAY_SECONDS=12
dir=$(mktemp -d /tmp/kesh-rss-XXXXXX)
trap 'kill "${xvfb:-}" 2>/dev/null || true; rm -rf "$dir"' EXIT
cp -r "$src" "$dir/data"
rm -rf "$dir/data/sav"
cat > "$dir/data/cfg/modules.cfg" <<'CHAIN'
moduleChain "rss" {
 windowTitle = "KeshRss"
 module "chapter1" { active priority = 2 windowTitle = "KeshRss" playerSpeed = 8.0 sunColor = "255,248,224" }
}
CHAIN
cat > "$dir/data/cfg/modus.txt" <<'ENGINE'
config {
 rootWidth = 80
 rootHeight = 50
 fontID = 2
 fullScreen = false
 debug = false
 fontDir = "data/img"
 moduleChain = "rss"
}
ENGINE
sed -i 's/bool debug = false/bool debug = true/' "$dir/data/cfg/config.txt"
cd "$dir"
exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
xvfb=$!
read -r -u 3 number
export DISPLAY=":$number"
TCOD_RENDERER=sdl2 SDL_AUDIODRIVER=dummy /usr/bin/time -v "$bin" 11 >out.txt 2>time.txt &
timer=$!
window=""
for _ in $(seq 1 150); do
    window=$(xdotool search --name KeshRss 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.2
done
[ -n "$window" ] || { echo "the game's window never showed" >&2; exit 1; }
sleep "$PLAY_SECONDS"
game=$(pgrep -P "$timer" | head -1)
playing=$(awk '/VmHWM/ {print $2}' "/proc/$game/status")
xdotool key --window "$window" alt+F4
wait "$timer"
peak=$(awk '/Maximum resident/ {print $NF}' time.txt)
saved=$(stat -c %s data/sav/savegame.dat 2>/dev/null || echo 0)
echo "playing_peak_kb=$playing run_peak_kb=$peak save_bytes=$saved"
