#!/bin/bash
# Takes the pictures of a scripted game in a copy of the run folder, on an X display of its own.
# Usage: game_pictures.sh <game_pictures program> <run folder> <picture folder>
set -u
PROGRAM=$(readlink -f "$1")
E2E_DATA=$2
PICTURES=$(mkdir -p "$3" && readlink -f "$3")
source "$(dirname "$0")/../../tests/support/e2e.sh"
e2e_display
e2e_data_copy "$E2E_WORK/run"
cd "$E2E_WORK/run" && SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null "$PROGRAM" "$PICTURES"
