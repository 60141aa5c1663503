#!/usr/bin/env bash
# Peak memory of a screenshot drawn after a scenario must not grow with the number of frames:
# 2,000 frames may use at most a bounded amount more than 200 (the process's own peak).
set -euo pipefail
game=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
bound_kb=${2:-32768}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

peak() {
    printf 'scene %s\nframes %d\n' "$root/scenes/test/parking.json" "$1" >"$work/play.txt"
    TRUCKGAME_STORE="$work/store" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
        "$game" --screenshot "$work/shot.png" --scenario "$work/play.txt" --stats >"$work/out.txt" 2>&1 || {
        cat "$work/out.txt"; echo "the screenshot run failed"; exit 1; }
    sed -n 's/^peak memory: \([0-9]*\) KB$/\1/p' "$work/out.txt"
}

short=$(peak 200)
long=$(peak 2000)
if [ -z "$short" ] || [ -z "$long" ]; then
    echo "the game printed no peak memory"; exit 1
fi
echo "peak memory: 200 frames $short KB, 2000 frames $long KB (bound: +$bound_kb KB)"
if [ $((long - short)) -gt "$bound_kb" ]; then
    echo "memory grows with the frames drawn: $((long - short)) KB more for 1,800 more frames"
    exit 1
fi
