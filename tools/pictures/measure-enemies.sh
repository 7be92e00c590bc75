#!/bin/bash
# Measures how brightly the two enemies and a tree's foliage show at the game's default light, through the real
# OpenGL back end on an X display of its own, for each data folder given (say a data set before and after a change).
# Usage: tools/pictures/measure-enemies.sh <vbpictures program> <data folder>...
set -u
if [ $# -lt 2 ]; then
    echo "usage: $0 <vbpictures program> <data folder>..." >&2
    exit 2
fi
PROGRAM=$1
shift
status=0
for folder in "$@"; do
    SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 640x480x24 -noreset" "$PROGRAM" --measure "$folder" || status=1
    echo
done
exit $status
