#!/bin/bash
# The batched polygons draw the very pixels of the immediate ones: the scripted 300-tree game is played once each way,
# each in its own copy of the run folder, and the world-state traces and the pictures of fixed frames must be equal
# byte for byte. Runs on a virtual X display unless one is set.
# Usage: batch_identity.sh <batch_identity program> <run folder> [frames]
set -u
PROGRAM=$(readlink -f "$1")
RUN_DIR=$2
FRAMES=${3:-400}

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 640x480x24 -noreset" "$0" "$@"
fi

WORK=$(mktemp -d /tmp/vbbatch.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
for way in batched immediate; do
    mkdir -p "$WORK/$way/run" "$WORK/$way/out"
    cp "$RUN_DIR"/*.wfm "$RUN_DIR"/*.wav "$WORK/$way/run/" || exit 1
    (cd "$WORK/$way/run" && SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null "$PROGRAM" "$way" "$WORK/$way/out" "$FRAMES") ||
        { echo "FAILED: the $way game"; exit 1; }
done

failures=0
cmp -s "$WORK/batched/out/trace.txt" "$WORK/immediate/out/trace.txt" ||
    { echo "FAILED: the two games went differently"; failures=$((failures + 1)); }
pictures=0
for picture in "$WORK/immediate/out"/frame_*.ppm; do
    name=$(basename "$picture")
    pictures=$((pictures + 1))
    if ! cmp -s "$picture" "$WORK/batched/out/$name"; then
        echo "FAILED: $name differs ($(compare -metric AE "$picture" "$WORK/batched/out/$name" null: 2>&1) pixels)"
        failures=$((failures + 1))
    fi
done
[ "$pictures" -gt 0 ] || { echo "FAILED: no pictures"; failures=$((failures + 1)); }
[ "$(ls "$WORK/batched/out"/frame_*.ppm | wc -l)" -eq "$pictures" ] ||
    { echo "FAILED: the games took different numbers of pictures"; failures=$((failures + 1)); }
echo "$pictures pictures compared, $failures failures"
[ "$failures" -eq 0 ]
