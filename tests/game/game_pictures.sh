#!/bin/bash
# Takes the pictures of a scripted game in a copy of the run folder, on a virtual X display unless one is set.
# Usage: game_pictures.sh <game_pictures program> <run folder> <picture folder>
set -u
PROGRAM=$(readlink -f "$1")
RUN_DIR=$2
PICTURES=$(mkdir -p "$3" && readlink -f "$3")

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 640x480x24 -noreset" "$0" "$@"
fi

WORK=$(mktemp -d /tmp/vbpictures.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
cp "$RUN_DIR"/*.wfm "$RUN_DIR"/*.wav "$WORK/" || exit 1
cd "$WORK" && SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null "$PROGRAM" "$PICTURES"
