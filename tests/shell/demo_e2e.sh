#!/bin/bash
# Demos with the real program on an X server of its own: the committed demos timed to their known end states on two
# machines with different best scores and settings, a short version 1 demo played at the game's pace, F12 ending a
# playback, a bad demo refused before any window, and a run recorded with real key presses that the timed playback
# ends exactly where the run ended. No playback writes the data files.
# Usage: demo_e2e.sh <program> <run folder> <demos folder>
set -u
program=$1
runFolder=$2
demos=$3

E2E_DATA=$runFolder
source "$(dirname "$0")/../support/e2e.sh"
work=$E2E_WORK
state() { sed -n 's/^timedemo: .*; //p' "$1"; }

# A self-contained folder: the program, the data set, and a best score and settings of the player's own.
game=$work/game
mkdir "$game"
cp "$program" "$runFolder"/*.wfm "$runFolder"/*.wav "$game"/
# machine HIGHSCORE SETTINGS: the player's highscore.dat and settings.dat, their bytes as printf escapes.
machine() {
    printf "$1" >"$game/highscore.dat"
    printf "$2" >"$game/settings.dat"
    before="$(hex "$game/highscore.dat") $(hex "$game/settings.dat")"
}
untouched() {
    [ "$(hex "$game/highscore.dat") $(hex "$game/settings.dat")" = "$before" ] || fail "$1 wrote the data files"
}

e2e_display
export SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null
cd "$game" || exit 1

# No best score and light 0.2 / 30; then best score 64 and light 0.3 / 40, where a demo that took the machine's own
# would end with another best score.
for files in '\x00\x00\x00\x00 \xcd\xcc\x4c\x3e\x00\x00\xf0\x41' '\x40\x00\x00\x00 \x9a\x99\x99\x3e\x00\x00\x20\x42'; do
    machine ${files% *} ${files#* }
    echo "== the committed demos, timed, on a machine with highscore.dat $(hex "$game/highscore.dat")" \
        "and settings.dat $(hex "$game/settings.dat")"
    while read -r name expected; do
        ./vollenbrak3d --timedemo "$demos/$name" >"$work/out" 2>"$work/err"
        rc=$?
        [ $rc = 0 ] || fail "$name: exit code $rc: $(cat "$work/err")"
        grep -q '^timedemo: [0-9]* passes, [0-9]* game frames in [0-9.]* s, [0-9.]* frames/s; ' "$work/out" ||
            fail "$name: no timedemo line: $(cat "$work/out")"
        got=$(state "$work/out")
        [ "$got" = "$expected" ] || fail "$name: ended at \"$got\", recorded \"$expected\""
        echo "$name: $(sed -n 's/; .*//p' "$work/out")"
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
./vollenbrak3d --play "$work/short.demo" >"$work/out" 2>"$work/err"
rc=$?
[ $rc = 0 ] || fail "--play: exit code $rc: $(cat "$work/err")"
# Sixty game frames take two seconds at 33 ms each.
[ $((SECONDS - start)) -ge 2 ] || fail "--play ran faster than the game's pace"
[ -s "$work/out" ] && fail "--play printed: $(cat "$work/out")"
untouched "--play"

./vollenbrak3d --play "$demos/easy-two-zones.demo" >"$work/out" 2>"$work/err" &
player=$!
wait_until 20 xdotool search --name "Vollenbrak 3d" >/dev/null 2>&1 || fail "--play showed no window"
xdotool keydown F12
wait_until 10 bash -c "! kill -0 $player 2>/dev/null" || fail "F12 did not end the playback"
xdotool keyup F12
wait "$player"
rc=$?
[ $rc = 0 ] || fail "F12 during --play: exit code $rc"
untouched "--play ended by F12"

echo "== a bad demo is refused before any window opens"
printf 'vollenbrak3d demo 1\nseed 5\n' >"$work/bad.demo"
./vollenbrak3d --timedemo "$work/bad.demo" >"$work/out" 2>"$work/err"
rc=$?
[ $rc = 1 ] || fail "bad demo: exit code $rc"
[ "$(cat "$work/err")" = "vollenbrak3d: cannot play demo: $work/bad.demo: line 2: the file ends inside its header" ] ||
    fail "bad demo: stderr \"$(cat "$work/err")\""
[ -s "$work/out" ] && fail "bad demo: printed $(cat "$work/out")"
untouched "a bad demo"

echo "== a run recorded with real key presses, timed back to its end"
./vollenbrak3d --record "$work/run.demo" >"$work/recorded" 2>"$work/err" &
recorder=$!
wait_until 20 xdotool search --name "Vollenbrak 3d" >/dev/null 2>&1 || fail "--record showed no window"
# Playing, not waiting: the hard game at full throttle, steering right for a while, then F12.
xdotool keydown space
sleep 0.3
xdotool keyup space keydown 9
sleep 3
xdotool keydown 0
sleep 1.5
xdotool keyup 0 keydown space
sleep 1
xdotool keyup space keyup 9 keydown F12
wait_until 10 bash -c "! kill -0 $recorder 2>/dev/null" || fail "F12 did not end the recorded run"
xdotool keyup F12
wait "$recorder"
rc=$?
[ $rc = 0 ] || fail "--record: exit code $rc: $(cat "$work/err")"
[ -s "$work/run.demo" ] || fail "--record wrote no demo"
recorded=$(sed -n 's/^record: //p' "$work/recorded")
./vollenbrak3d --timedemo "$work/run.demo" >"$work/out" 2>"$work/err"
rc=$?
[ $rc = 0 ] || fail "--timedemo of the recorded run: exit code $rc: $(cat "$work/err")"
echo "recorded: $recorded"
echo "timed:    $(sed -n 's/^timedemo: //p' "$work/out")"
[[ $recorded == *" game frames in "* ]] || fail "--record printed no line: $(cat "$work/recorded")"
[ "$(state "$work/out")" = "${recorded#*; }" ] || fail "the timed playback did not end where the recorded run ended"
[ "$(sed -n 's/^timedemo: \([0-9]* passes, [0-9]* game frames\).*/\1/p' "$work/out")" = \
  "$(echo "$recorded" | sed -n 's/^\([0-9]* passes, [0-9]* game frames\).*/\1/p')" ] ||
    fail "the timed playback ran other passes than the recorded run"
[[ $recorded == *"zone 10 "* ]] || fail "the recorded run did not start the hard game: $recorded"

e2e_result
