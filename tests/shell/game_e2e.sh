#!/bin/bash
# The real executable under X: a normal end by F12, a start without a model file, and a second start.
# Usage: game_e2e.sh <executable> <folder holding the data set>
set -u
game=$1
E2E_DATA=$2
source "$(dirname "$0")/../support/e2e.sh"
e2e_display
export SDL_VIDEODRIVER=x11

hex() { od -An -tx1 -v "$1" | tr -d ' \n'; }

no_window() { ! xdotool search --name '^Vollenbrak 3d$' >/dev/null 2>&1; }

# A fresh data folder of this name in dir, optionally without one file.
game_folder() {
    dir="$E2E_WORK/$1"
    e2e_data_copy "$dir" "${2:-}"
}

# The game in a folder; its process id in E2E_PID.
start_game() { e2e_start bash -c 'cd "$1" && exec "$2"' start "$1" "$game"; }

# F12 held until the game has ended (or for at most 10 s); its exit code in E2E_CODE.
quit_with_f12() {
    hold_until F12 10 e2e_ended "$1"
    wait_exit "$1" 10
}

# Bytes a process has written so far, to files, pipes and sockets.
written() { awk '/^wchar:/ { print $2 }' "/proc/$1/io"; }
wrote_no_more_than() { [ "$(written "$1")" = "$2" ]; }
writes_nothing_for() { holds_for "$1" wrote_no_more_than "$2" "$(written "$2")"; }

title_lit() { above "$(shot screen mean - all)" 0.001; }

echo "== normal end: window, frames drawn, F12, exit 0, both files written"
game_folder normal
start_game "$dir"
pid=$E2E_PID
if wait_window; then
    wait_until 10 title_lit || fail "the title screen draws nothing (mean $(ask mean "$(picture screen)" all))"
else
    fail "no window appeared"
fi
quit_with_f12 $pid
[ "$E2E_CODE" = 0 ] || fail "exit code $E2E_CODE, expected 0"
[ "$(stat -c %s "$dir/highscore.dat" 2>/dev/null)" = 4 ] || fail "highscore.dat is not 4 bytes"
[ "$(stat -c %s "$dir/settings.dat" 2>/dev/null)" = 8 ] || fail "settings.dat is not 8 bytes"
[ "$(hex "$dir/highscore.dat")" = 00000000 ] || fail "highscore.dat holds $(hex "$dir/highscore.dat")"
[ "$(hex "$dir/settings.dat")" = cdcccc3d0000a041 ] || fail "settings.dat holds $(hex "$dir/settings.dat")"
ls "$dir"/*.tmp >/dev/null 2>&1 && fail "a temporary file was left behind"
no_window || fail "the window outlived the process"

echo "== kept values: a short settings file is completed, the best score kept"
game_folder kept
printf '\xd2\x04\x00\x00' >"$dir/highscore.dat"      # 1234
printf '\x66\x66\x66\x3f' >"$dir/settings.dat"       # 0.9 only
start_game "$dir"
pid=$E2E_PID
wait_window || fail "no window appeared"
quit_with_f12 $pid
[ "$E2E_CODE" = 0 ] || fail "exit code $E2E_CODE, expected 0"
[ "$(hex "$dir/highscore.dat")" = d2040000 ] || fail "highscore.dat holds $(hex "$dir/highscore.dat")"
[ "$(hex "$dir/settings.dat")" = 6666663f0000a041 ] || fail "settings.dat holds $(hex "$dir/settings.dat")"

echo "== a missing model: exit 1, no window, the files untouched"
# The program is copied into the folder, so that its own folder does not hold the data set either.
game_folder missing tree1.wfm
cp "$game" "$dir/"
printf '\x07\x00\x00\x00' >"$dir/highscore.dat"
printf '\x01\x02\x03' >"$dir/settings.dat"
e2e_start bash -c 'cd "$1" && exec ./"$2"' start "$dir" "$(basename "$game")"
pid=$E2E_PID
# Watch for a window as long as the process lives.
(while kill -0 $pid 2>/dev/null; do no_window || { touch "$E2E_WORK/window-seen"; break; }; done) &
watcher=$!
wait_exit $pid 20
wait $watcher
[ "$E2E_CODE" = 1 ] || fail "exit code $E2E_CODE, expected 1"
[ -e "$E2E_WORK/window-seen" ] && fail "a window appeared"
[ "$(hex "$dir/highscore.dat")" = 07000000 ] || fail "highscore.dat changed"
[ "$(hex "$dir/settings.dat")" = 010203 ] || fail "settings.dat changed"

echo "== a second start while the game runs: it ends with 1, writes nothing, the first goes on"
game_folder second
start_game "$dir"
first=$E2E_PID
if wait_window; then
    game_folder other
    start_game "$dir"
    wait_exit $E2E_PID 20
    [ "$E2E_CODE" = 1 ] || fail "the second start ended with $E2E_CODE, expected 1"
    ls "$dir"/*.dat >/dev/null 2>&1 && fail "the second start wrote data files"
    dir="$E2E_WORK/second"
    ls "$dir"/*.dat >/dev/null 2>&1 && fail "data files appeared while the first still runs"
    kill -0 $first 2>/dev/null || fail "the first instance ended"
    [ "$(xdotool search --name '^Vollenbrak 3d$' | wc -l)" = 1 ] || fail "not exactly one game window"
    viewport=$(xwininfo -name 'Vollenbrak 3d' | awk '/Width|Height/ { printf "%s ", $2 }')
    [ "$viewport" = "640 480 " ] || fail "the first window is now $viewport"
else
    fail "no window appeared"
fi
quit_with_f12 $first
[ "$E2E_CODE" = 0 ] || fail "the first instance ended with $E2E_CODE, expected 0"
[ "$(stat -c %s "$dir/highscore.dat" 2>/dev/null)" = 4 ] || fail "the first instance did not save"

echo "== with a window manager: minimised, the game stands still; a second start brings it back"
if command -v openbox >/dev/null; then
    # The window manager runs the start-up command once it has taken the screen and handles requests: a window
    # mapped before then may never be mapped at all.
    e2e_start openbox --startup "touch $E2E_WORK/managing"
    wm=$E2E_PID
    wait_until 20 test -e "$E2E_WORK/managing" || fail "the window manager did not start"
    game_folder managed
    start_game "$dir"
    first=$E2E_PID
    state_is() { xprop -id "$window" WM_STATE | grep -q "$1"; }
    # The game brings its window forward when it takes its first messages: it is minimised only after it has
    # drawn frames for a while, one message taken in each pass.
    if wait_window && wait_until 10 title_lit && frames_drawn 10; then
        window=$(xdotool search --name '^Vollenbrak 3d$')
        xdotool windowminimize "$window"
        wait_until 10 state_is Iconic || fail "the window did not minimise"
        # The game takes the news at its next pass and stops drawing: its frames are writes to the X server, so it
        # stands still once it has written nothing for 0.3 s.
        wait_until 10 writes_nothing_for 0.3 $first || fail "the minimised game goes on drawing"
        # F12 is held for a few frames; the minimised game must not read it while it stands still.
        hold F12 0.3
        holds_for 0.5 kill -0 $first || fail "F12 was read while minimised"
        start_game "$dir"
        wait_exit $E2E_PID 20
        [ "$E2E_CODE" = 1 ] || fail "the second start ended with $E2E_CODE, expected 1"
        wait_until 10 state_is Normal || fail "the second start did not bring the game back"
        quit_with_f12 $first
    else
        fail "no window appeared"
        wait_exit $first 0
    fi
    [ "$E2E_CODE" = 0 ] || fail "the game ended with $E2E_CODE, expected 0"
    e2e_end $wm
else
    echo "openbox is not installed: skipped"
fi

e2e_result
