#!/bin/bash
# The real executable under X: a normal end by F12, a start without a model file, and a second start.
# Usage: game_e2e.sh <executable> <folder holding the data set>
set -u
game=$1
data=$2
failures=0
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=x11

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A fresh folder with the data set, optionally without one file.
folder() {
    local dir="$work/$1"
    mkdir -p "$dir"
    cp "$data"/*.wfm "$data"/*.wav "$dir"/
    [ -n "${2:-}" ] && rm -f "$dir/$2"
    echo "$dir"
}

hex() { od -An -tx1 -v "$1" | tr -d ' \n'; }

wait_window() { timeout 20 xdotool search --sync --onlyvisible --name '^Vollenbrak 3d$' >/dev/null 2>&1; }

no_window() { ! xdotool search --name '^Vollenbrak 3d$' >/dev/null 2>&1; }

# Waits up to 20 s for a process; sets code to its exit code (124 on time-out, after killing it).
finish() {
    local pid=$1
    for _ in $(seq 200); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            code=$?
            return
        fi
        sleep 0.1
    done
    kill "$pid"
    wait "$pid" 2>/dev/null
    code=124
}

press_f12() { xdotool keydown F12; sleep 0.3; xdotool keyup F12; }

echo "== normal end: window, frames drawn, F12, exit 0, both files written"
dir=$(folder normal)
(cd "$dir" && exec "$game") &
pid=$!
if wait_window; then
    sleep 1
    mean=$(import -window root -format '%[fx:mean]' info: 2>/dev/null)
    awk -v m="$mean" 'BEGIN { exit !(m > 0.001) }' || fail "the title screen draws nothing (mean $mean)"
    press_f12
else
    fail "no window appeared"
fi
finish $pid
[ "$code" = 0 ] || fail "exit code $code, expected 0"
[ "$(stat -c %s "$dir/highscore.dat" 2>/dev/null)" = 4 ] || fail "highscore.dat is not 4 bytes"
[ "$(stat -c %s "$dir/settings.dat" 2>/dev/null)" = 8 ] || fail "settings.dat is not 8 bytes"
[ "$(hex "$dir/highscore.dat")" = 00000000 ] || fail "highscore.dat holds $(hex "$dir/highscore.dat")"
[ "$(hex "$dir/settings.dat")" = cdcccc3d0000a041 ] || fail "settings.dat holds $(hex "$dir/settings.dat")"
ls "$dir"/*.tmp >/dev/null 2>&1 && fail "a temporary file was left behind"
no_window || fail "the window outlived the process"

echo "== kept values: a short settings file is completed, the best score kept"
dir=$(folder kept)
printf '\xd2\x04\x00\x00' >"$dir/highscore.dat"      # 1234
printf '\x66\x66\x66\x3f' >"$dir/settings.dat"       # 0.9 only
(cd "$dir" && exec "$game") &
pid=$!
wait_window && press_f12 || fail "no window appeared"
finish $pid
[ "$code" = 0 ] || fail "exit code $code, expected 0"
[ "$(hex "$dir/highscore.dat")" = d2040000 ] || fail "highscore.dat holds $(hex "$dir/highscore.dat")"
[ "$(hex "$dir/settings.dat")" = 6666663f0000a041 ] || fail "settings.dat holds $(hex "$dir/settings.dat")"

echo "== a missing model: exit 1, no window, the files untouched"
# The program is copied into the folder, so that its own folder does not hold the data set either.
dir=$(folder missing tree1.wfm)
cp "$game" "$dir/"
printf '\x07\x00\x00\x00' >"$dir/highscore.dat"
printf '\x01\x02\x03' >"$dir/settings.dat"
(cd "$dir" && exec ./"$(basename "$game")") &
pid=$!
# Watch for a window as long as the process lives.
(while kill -0 $pid 2>/dev/null; do no_window || { touch "$work/window-seen"; break; }; done) &
watcher=$!
finish $pid
wait $watcher
[ "$code" = 1 ] || fail "exit code $code, expected 1"
[ -e "$work/window-seen" ] && fail "a window appeared"
[ "$(hex "$dir/highscore.dat")" = 07000000 ] || fail "highscore.dat changed"
[ "$(hex "$dir/settings.dat")" = 010203 ] || fail "settings.dat changed"

echo "== a second start while the game runs: it ends with 1, writes nothing, the first goes on"
dir=$(folder second)
(cd "$dir" && exec "$game") &
first=$!
if wait_window; then
    other=$(folder other)
    (cd "$other" && exec "$game") &
    finish $!
    [ "$code" = 1 ] || fail "the second start ended with $code, expected 1"
    ls "$other"/*.dat >/dev/null 2>&1 && fail "the second start wrote data files"
    ls "$dir"/*.dat >/dev/null 2>&1 && fail "data files appeared while the first still runs"
    kill -0 $first 2>/dev/null || fail "the first instance ended"
    [ "$(xdotool search --name '^Vollenbrak 3d$' | wc -l)" = 1 ] || fail "not exactly one game window"
    viewport=$(xwininfo -name 'Vollenbrak 3d' | awk '/Width|Height/ { printf "%s ", $2 }')
    [ "$viewport" = "640 480 " ] || fail "the first window is now $viewport"
    press_f12
else
    fail "no window appeared"
fi
finish $first
[ "$code" = 0 ] || fail "the first instance ended with $code, expected 0"
[ "$(stat -c %s "$dir/highscore.dat" 2>/dev/null)" = 4 ] || fail "the first instance did not save"

echo "== with a window manager: minimised, the game stands still; a second start brings it back"
if command -v openbox >/dev/null; then
    openbox >/dev/null 2>&1 &
    wm=$!
    sleep 1
    dir=$(folder managed)
    (cd "$dir" && exec "$game") &
    first=$!
    if wait_window; then
        window=$(xdotool search --name '^Vollenbrak 3d$')
        xdotool windowminimize "$window"
        sleep 1
        xprop -id "$window" WM_STATE | grep -q Iconic || fail "the window did not minimise"
        press_f12
        sleep 0.5
        kill -0 $first 2>/dev/null || fail "F12 was read while minimised"
        (cd "$dir" && exec "$game") &
        finish $!
        [ "$code" = 1 ] || fail "the second start ended with $code, expected 1"
        sleep 1
        xprop -id "$window" WM_STATE | grep -q Normal || fail "the second start did not bring the game back"
        press_f12
    else
        fail "no window appeared"
    fi
    finish $first
    [ "$code" = 0 ] || fail "the game ended with $code, expected 0"
    kill $wm
    wait $wm 2>/dev/null
else
    echo "openbox is not installed: skipped"
fi

echo "== $failures failure(s)"
[ $failures = 0 ]
