#!/bin/bash
# Runs the frame-time report in a copy of the run folder, on an X display of its own.
# Usage: frame_times.sh <frame_times program> <run folder> [frames] [zone] [batched|immediate|alternate]
#        frame_times.sh <frame_times program> <run folder> title [seconds]
set -u
PROGRAM=$(readlink -f "$1")
E2E_DATA=$2
FRAMES=${3:-1500}
ZONE=${4:-20}
WAY=${5:-batched}
source "$(dirname "$0")/../tests/support/e2e.sh"
e2e_display
e2e_data_copy "$E2E_WORK/run"
cd "$E2E_WORK/run" && SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null "$PROGRAM" "$FRAMES" "$ZONE" "$WAY"
