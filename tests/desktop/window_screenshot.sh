#!/usr/bin/env bash
# The real desktop window under a virtual X display: it opens, draws with OpenGL ES, and a
# screenshot of the screen shows the game's picture (not a black or empty window).
set -euo pipefail
exe=$1; root=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
BALLOONLAB=$exe "$root/scripts/window-screenshot" "$out/window.png" 3
mean=$(convert "$out/window.png" -colorspace Gray -format '%[fx:mean]' info:)
echo "window mean brightness: $mean"
awk -v m="$mean" 'BEGIN { exit !(m > 0.1) }' || { echo "FAIL: the window is dark"; exit 1; }
