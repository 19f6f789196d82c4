#!/usr/bin/env bash
# Plays two end pages with real key events: run under xvfb-run from the game's folder.
# Usage: drive_two_pages.sh <kesh executable>
set -u
"$1" >stdout.txt 2>stderr.txt &
pid=$!
wid=""
for _ in $(seq 1 100); do
  wid=$(xdotool search --name "Kesh test" 2>/dev/null | head -n 1)
  [ -n "$wid" ] && break
  sleep 0.1
done
if [ -z "$wid" ]; then
  kill "$pid" 2>/dev/null
  echo "no window" >&2
  exit 90
fi
xdotool windowfocus --sync "$wid" 2>/dev/null || true
key() { xdotool key "$1"; sleep "$2"; }
sleep 0.8            # the first page fades in
key Print 0.4        # screenshot of the first page
key space 1.2        # fade out; the second page fades in
key Print 0.4        # screenshot of the second page
key space 0.1        # fade out; nothing follows
for _ in $(seq 1 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  kill "$pid"
  echo "still running" >&2
  exit 91
fi
wait "$pid"
