#!/bin/bash
# Runs the start and exit report on a virtual X display of its own: first with no window manager, then with openbox
# (when it is installed), each for the given number of runs.
# Usage: frame_times_start.sh <frame_times_start program> <game> <probe library> <run folder> [runs]
set -u
if [ -z "${VB_OWN_DISPLAY:-}" ]; then
    export VB_OWN_DISPLAY=1
    exec xvfb-run -a -s "-screen 0 640x480x24 -noreset" "$0" "$@"
fi
REPORT=$1
shift
RUNS=${4:-5}

echo "== no window manager"
"$REPORT" "$1" "$2" "$3" "$RUNS" || exit 1

if ! command -v openbox > /dev/null; then
    echo "== openbox is not installed: no run with a window manager"
    exit 0
fi
echo "== openbox"
openbox > /dev/null 2>&1 &
WM=$!
trap 'kill $WM 2> /dev/null; wait $WM 2> /dev/null' EXIT
for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q window && break
    sleep 0.1
done
"$REPORT" "$1" "$2" "$3" "$RUNS"
