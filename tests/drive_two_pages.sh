#!/usr/bin/env bash
# Plays two end pages with real key events: run under xvfb-run from the game's folder, with fades
# of length 0 so that a page is whole from its first frame.
# Usage: drive_two_pages.sh <kesh executable>
# Leaves screenshot001.png (the first page) and screenshot004.png (the second page).
#
# No step waits a fixed time: each waits, with a time limit, for what the game shows it has done.
# The engine reads one input event a frame and Print Screen saves the console as the last frame
# left it, so each screenshot that appears proves a frame has passed since the one before.
set -u
"$1" >stdout.txt 2>stderr.txt &
pid=$!

# wait_for <seconds> <command...>: polls the command until it succeeds; fails after the limit.
wait_for() {
  local limit=$1
  shift
  local deadline=$((SECONDS + limit))
  until "$@"; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.05
  done
}
fail() {
  kill "$pid" 2>/dev/null
  echo "$1" >&2
  exit "$2"
}
window() { wid=$(xdotool search --name "Kesh test" 2>/dev/null | head -n 1); [ -n "$wid" ]; }
# shot <n>: asks for a screenshot and waits until screenshot<n>.png is written.
shot() {
  local file
  file=$(printf 'screenshot%03d.png' "$1")
  xdotool key Print
  wait_for 20 test -s "$file" || fail "no $file" 92
}
gone() { ! kill -0 "$pid" 2>/dev/null; }

wid=""
wait_for 20 window || fail "no window" 90
xdotool windowfocus --sync "$wid" 2>/dev/null || true
shot 0             # may show the window before its first frame was drawn
shot 1             # a frame later: the first page, whole
xdotool key space  # the first page ends; the next frame is dark, the one after shows the second page
shot 2
shot 3
shot 4             # the second page, whole
xdotool key space  # the second page ends; nothing follows
wait_for 20 gone || fail "still running" 91
wait "$pid"
