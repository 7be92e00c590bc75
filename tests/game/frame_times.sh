#!/bin/bash
# Runs the frame-time report in a copy of the run folder, on a virtual X display unless one is set.
# Usage: frame_times.sh <frame_times program> <run folder> [frames] [batched|immediate|alternate]
set -u
PROGRAM=$(readlink -f "$1")
RUN_DIR=$2
FRAMES=${3:-1500}
WAY=${4:-batched}

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 640x480x24 -noreset" "$0" "$@"
fi

WORK=$(mktemp -d /tmp/vbframes.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
cp "$RUN_DIR"/*.wfm "$RUN_DIR"/*.wav "$WORK/" || exit 1
cd "$WORK" && SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null "$PROGRAM" "$FRAMES" "$WAY"
