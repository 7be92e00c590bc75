#!/bin/bash
# A gamepad through the real program: the game's own libraries and the SDL layer, with a virtual pad that a driver
# sets from the commands this script appends to a file (pad_driver.cpp). South starts the easy game from the title,
# the stick steers, west fires, start pauses and resumes, back returns to the title and start with back quits: exit 0,
# both files saved. The run is recorded, and the demo played back with --timedemo by the game itself, without a pad,
# ends where the recorded run ended.
# Usage: pad_e2e.sh <game with the pad driver> <game> <folder holding the data set>
set -u
padded=$(realpath "$1")
game=$(realpath "$2")
E2E_DATA=$(realpath "$3")
source "$(dirname "$0")/../support/e2e.sh"
e2e_display
export SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null

dir="$E2E_WORK/game"
e2e_data_copy "$dir"
commands="$E2E_WORK/pad"
: >"$commands"
given=0
# send LINE...: the lines for the driver, one a read of the pad; pad LINE...: the same, returning once the game has
# read them all.
applied() { [ "$(cat "$commands.applied" 2>/dev/null || echo 0)" -ge "$given" ]; }
send() {
    local line
    for line; do
        echo "$line" >>"$commands"
        given=$((given + 1))
    done
}
pad() {
    send "$@"
    wait_until 20 applied || fail "the game did not read the pad's steps up to \"${*: -1}\""
}
# "Paused" in white across the middle of the screen.
paused_shown() { at_least "$(shot paused count - 640x120+0+180 'r>0.9 && g>0.9 && b>0.9')" 100; }
no_paused_shown() { at_most "$(shot resumed count - 640x120+0+180 'r>0.9 && g>0.9 && b>0.9')" 0; }
moving() { shot before && wait_until 5 changed_from before after; }
still() { shot before && sleep 1 && at_most "$(shot after changed "$(picture before)" - all)" 0; }

e2e_start bash -c 'cd "$1" && VB_PAD_COMMANDS="$2" exec "$3" --record run.demo >record.out 2>record.err' \
    start "$dir" "$commands" "$padded"
pid=$E2E_PID
if wait_window && wait_until 10 title_shows; then
    pad "press a" "polls 3" "release a"
    check "south starts the game" wait_until 10 title_gone
    # The bike is seen moving while the trigger holds the throttle open: let go, it slows to a standstill.
    pad "axis righttrigger 32767" "axis leftx -30000" "polls 20" "axis leftx 0" "polls 20"
    check "the game runs" moving
    pad "axis righttrigger -32768"
    pad "press x" "polls 3" "release x" "axis leftx 30000" "polls 10" "axis leftx 0"
    pad "press start" "polls 3" "release start" "polls 2"
    check "start pauses: \"Paused\" shows" wait_until 5 paused_shown
    check "the paused picture stands still" still
    pad "press start" "polls 3" "release start" "polls 2"
    check "start again resumes" wait_until 5 no_paused_shown
    pad "axis righttrigger 32767" "polls 5"
    check "the game runs again" moving
    pad "axis righttrigger -32768"
    pad "press back" "polls 3" "release back"
    check "back returns to the title" wait_until 10 title_shows
    send "press start" "polls 1" "press back"
else
    fail "no title screen"
fi
wait_exit "$pid" 20
check "start with back quits: exit code 0 (was $E2E_CODE)" [ "$E2E_CODE" = 0 ]
check "nothing on stderr" [ ! -s "$dir/record.err" ]
check "the best score is saved" [ "$(stat -c %s "$dir/highscore.dat" 2>/dev/null)" = 4 ]
check "the settings are saved" [ "$(stat -c %s "$dir/settings.dat" 2>/dev/null)" = 8 ]

# The keys the pad pressed, as the demo holds them: 9, 1, Space, 0, the pause key, Escape and F12.
keys=$(awk 'NF == 4 && $1 ~ /^[0-9]+$/ && $2 != "-" { print $2 }' "$dir/run.demo" | tr ',' '\n' | sort -u | tr '\n' ' ')
check "the demo holds the pad's keys (it holds $keys)" [ "$keys" = "01 02 0a 0b 39 58 c5 " ]

rm -f "$dir/highscore.dat" "$dir/settings.dat"
(cd "$dir" && exec "$game" --timedemo run.demo >timedemo.out 2>timedemo.err)
code=$?
check "the timed playback ends with 0 (was $code)" [ "$code" = 0 ]
recorded=$(sed -n 's/^record: .*; //p' "$dir/record.out")
played=$(sed -n 's/^timedemo: .*; //p' "$dir/timedemo.out")
echo "recorded: $recorded"
echo "played:   $played"
check "the playback without a pad ends where the recorded run ended" [ -n "$recorded" -a "$recorded" = "$played" ]
e2e_result
