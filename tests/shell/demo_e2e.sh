#!/bin/bash
# Demos with the real program on an X server of its own: the committed demos timed to their known end states on two
# machines with different best scores and settings, a short version 1 demo played at the game's pace, F12 ending a
# playback, a bad demo refused before any window, and a run recorded with real key presses that the timed playback
# ends exactly where the run ended. No playback writes the data files.
# Usage: demo_e2e.sh <program> <run folder> <demos folder>
set -u
demos=$3
source "$(dirname "$0")/../support/e2e.sh"
e2e_setup "$1" "$2"
work=$E2E_WORK
state() { said "$1" | sed -n 's/^timedemo: .*; //p'; }

# A self-contained folder: the program, the data set, and a best score and settings of the player's own. The
# program's output goes to game.out and game.err beside it.
game=$work/game
e2e_data_copy "$game"
# machine HIGHSCORE SETTINGS: the player's highscore.dat and settings.dat, their bytes as printf escapes.
machine() {
    printf "$1" >"$game/highscore.dat"
    printf "$2" >"$game/settings.dat"
    before="$(hex "$game/highscore.dat") $(hex "$game/settings.dat")"
}
untouched() {
    check "$1 leaves the data files as they were" \
        [ "$(hex "$game/highscore.dat") $(hex "$game/settings.dat")" = "$before" ]
}
out=$game.out
err=$game.err

# No best score and light 0.2 / 30; then best score 64 and light 0.3 / 40, where a demo that took the machine's own
# would end with another best score.
for files in '\x00\x00\x00\x00 \xcd\xcc\x4c\x3e\x00\x00\xf0\x41' '\x40\x00\x00\x00 \x9a\x99\x99\x3e\x00\x00\x20\x42'; do
    machine ${files% *} ${files#* }
    echo "== the committed demos, timed, on a machine with highscore.dat $(hex "$game/highscore.dat")" \
        "and settings.dat $(hex "$game/settings.dat")"
    while read -r name expected; do
        e2e_run "$game" --timedemo "$demos/$name"
        check "$name: exit code 0 (was $E2E_CODE) $(said "$err")" [ $E2E_CODE = 0 ]
        check "$name: the timedemo line ($(said "$out"))" grep -q \
            '^timedemo: [0-9]* passes, [0-9]* game frames in [0-9.]* s, [0-9.]* frames/s; ' <(said "$out")
        got=$(state "$out")
        check "$name: ends where it was recorded: \"$expected\" (ended at \"$got\")" [ "$got" = "$expected" ]
        echo "$name: $(said "$out" | sed -n 's/; .*//p')"
    done <"$demos/expected.txt"
    untouched "--timedemo"
done

echo "== a short version 1 demo at the game's pace, and F12 during a playback"
{
    echo "vollenbrak3d demo 1"
    echo "seed 5"
    head -3 "$demos/mouse.demo" | tail -1
    echo "40 - 0 0"
    echo "2 0a 0 0"
    echo "60 0a 0 0"
} >"$work/short.demo"
start=$SECONDS
e2e_run "$game" --play "$work/short.demo"
check "--play: exit code 0 (was $E2E_CODE) $(said "$err")" [ $E2E_CODE = 0 ]
# Sixty game frames take two seconds at 33 ms each.
check "--play runs at the game's pace" [ $((SECONDS - start)) -ge 2 ]
check "--play prints nothing ($(said "$out"))" [ ! -s "$out" ]
untouched "--play"

e2e_game "$game" --play "$demos/easy-two-zones.demo"
player=$E2E_PID
check "--play shows a window" wait_window
check "F12 ends the playback" hold_until F12 10 e2e_ended "$player"
wait_exit "$player" 5
check "F12 during --play: exit code 0 (was $E2E_CODE)" [ $E2E_CODE = 0 ]
untouched "--play ended by F12"

echo "== a bad demo is refused before any window opens"
printf 'vollenbrak3d demo 1\nseed 5\n' >"$work/bad.demo"
e2e_run "$game" --timedemo "$work/bad.demo"
check "bad demo: exit code 1 (was $E2E_CODE)" [ $E2E_CODE = 1 ]
check "bad demo: its line ($(said "$err"))" [ "$(said "$err")" = \
    "vollenbrak3d: cannot play demo: $(program_path "$work/bad.demo"): line 2: the file ends inside its header" ]
check "bad demo: nothing on stdout ($(said "$out"))" [ ! -s "$out" ]
untouched "a bad demo"

echo "== a run recorded with real key presses, timed back to its end"
e2e_game "$game" --record "$work/run.demo"
recorder=$E2E_PID
check "--record shows a window" wait_window
# Playing, not waiting: the hard game (space, held until the title has gone) at full throttle, steering right for a
# while, then F12.
check "--record shows the title" wait_until 20 title_shows
check "space starts the hard game" hold_until space 10 title_gone
xdotool keydown 9
sleep 3
xdotool keydown 0
sleep 1.5
xdotool keyup 0 keydown space
sleep 1
xdotool keyup space keyup 9 keydown F12
check "F12 ends the recorded run" wait_until 10 e2e_ended "$recorder"
xdotool keyup F12
wait_exit "$recorder" 5
check "--record: exit code 0 (was $E2E_CODE) $(said "$err")" [ $E2E_CODE = 0 ]
check "--record writes the demo" [ -s "$work/run.demo" ]
recorded=$(said "$out" | sed -n 's/^record: //p')
e2e_run "$game" --timedemo "$work/run.demo"
check "--timedemo of the recorded run: exit code 0 (was $E2E_CODE) $(said "$err")" [ $E2E_CODE = 0 ]
echo "recorded: $recorded"
echo "timed:    $(said "$out" | sed -n 's/^timedemo: //p')"
check "--record prints its line ($recorded)" grep -q " game frames in " <<<"$recorded"
check "the timed playback ends where the recorded run ended" [ "$(state "$out")" = "${recorded#*; }" ]
skipped_on_wine "the passes of the recorded run: the Windows program's record can count one pass more" ||
    check "the timed playback runs the passes of the recorded run" \
        [ "$(said "$out" | sed -n 's/^timedemo: \([0-9]* passes, [0-9]* game frames\).*/\1/p')" = \
          "$(echo "$recorded" | sed -n 's/^\([0-9]* passes, [0-9]* game frames\).*/\1/p')" ]
check "the recorded run started the hard game" grep -q "zone 10 " <<<"$recorded"

e2e_result
