#!/bin/bash
# The real game on an X display of its own, driven by real key presses and mouse clicks: the title screen, an easy
# game started with key 9, Escape back to the title, a game started and steered with the mouse, and F12 to quit with
# the data files written.
# Usage: screens_and_controls_e2e.sh <program> <run folder> [folder to keep the screenshots in]
set -u
source "$(dirname "$0")/../support/e2e.sh"
e2e_setup "$1" "$2"
E2E_KEEP=${3:-}

# The game plays in a copy of the data set, without any best score or settings of its own.
dir=$E2E_WORK/run
e2e_data_copy "$dir"
e2e_game "$dir"
GAME_PID=$E2E_PID

# Tests on a pixel's r, g and b (0..1).
white='r>0.9 && g>0.9 && b>0.9'
lit='r+g+b>0.2'
green='g>0.01 && g>1.3*r && g>1.3*b'
warm='r>0.03 && r>g && r>6*b'
cool='b>0.03 && b>g && b>6*r'
grey='r>0.3 && abs(r-g)<0.05 && abs(r-b)<0.05'

count() { ask count "$(picture "$1")" "$2" "$3"; }

# Game time for a check of what changes over it: the game runs on, unobserved, for about nine frames.
OBSERVED_SPAN=0.3
let_run() { sleep "$OBSERVED_SPAN"; }

check "the window appeared" wait_window

# The title: five lines, the heading at the top, the best score in white at the bottom.
wait_until 10 title_shows title
read -r -d '' prompts score heading < <(ask count "$(picture title)" 640x40+0+220 "$lit" \
    count "$(picture title)" $HIGH_SCORE_LINE "$white" count "$(picture title)" 640x200+0+0 "$lit")
# The lines pulse in depth and can touch: within five seconds one picture at least shows four separate bands (the two
# prompts always touch).
most=0
separate_bands() {
    local n
    n=$(shot title_bands bands - | wc -w)
    [ "$n" -gt "$most" ] && most=$n
    [ "$n" -ge 4 ]
}
wait_until 5 separate_bands
check "the title shows its lines in separate bands ($most in one picture)" at_least "$most" 4
check "the prompts stand in the middle" at_least "$prompts" 100
check "the high score line is white at the bottom" at_least "$score" 200
check "the heading stands in the upper part" at_least "$heading" 100

# Key 9 starts the easy game: the forest, both enemies and the three grey lines. The enemies flee at once and fade
# with distance, so the picture is taken while the key is still down: the first frame after the one that ended the
# title (the first frame of the first game is drawn through an all-zero camera).
# A picture may be taken before the whole frame is on the screen (seen under Wine, the bottom of the frame missing):
# what needs one frame is polled for, the picture taken again until it shows.
enemies_in_view() {
    [ "$(count start 640x300+0+90 "$warm")" -ge 3 ] && [ "$(count start 640x300+0+90 "$cool")" -ge 3 ] ||
        { shot start; false; }
}
score_line_shown() { [ "$(count riding 120x30+260+450 "$grey")" -ge 10 ] || { shot riding; false; }; }
xdotool keydown 9
wait_until 10 title_gone first && wait_until 10 changed_from first start && wait_until 2 enemies_in_view
xdotool keyup 9
wait_until 10 changed_from start riding && wait_until 3 score_line_shown
# Only 15 trees stand in the first zone: look round with key 1 (turn left) to be sure of seeing some.
hold 1 0.8
shot riding2
hold 1 0.8
shot riding3
read -r -d '' trees1 trees2 trees3 enemy1 enemy2 lives zone points high < <(ask \
    count "$(picture riding)" 640x300+0+90 "$green" count "$(picture riding2)" 640x300+0+90 "$green" \
    count "$(picture riding3)" 640x300+0+90 "$green" \
    count "$(picture start)" 640x300+0+90 "$warm" count "$(picture start)" 640x300+0+90 "$cool" \
    count "$(picture riding)" 160x30+0+0 "$grey" count "$(picture riding)" 160x30+480+0 "$grey" \
    count "$(picture riding)" 120x30+260+450 "$grey" count "$(picture riding)" $HIGH_SCORE_LINE "$white")
trees=$((trees1 + trees2 + trees3))
check "the forest is drawn (green: $trees pixels)" at_least "$trees" 100
check "enemy 1 is drawn (orange)" at_least "$enemy1" 3
check "enemy 2 is drawn (azure)" at_least "$enemy2" 3
check "the lives line is at the top left" at_least "$lives" 50
check "the zone line is at the top right" at_least "$zone" 50
check "the score line is at the bottom centre" at_least "$points" 10
check "no high score line while riding" at_most "$high" 0

# Escape returns to the title.
hold_until Escape 10 title_shows back
check "Escape returns to the title" at_least "$(count back $HIGH_SCORE_LINE "$white")" 200

# Mouse button 0 starts a game steered by the mouse: button 0 accelerates and the view turns when the mouse moves,
# and only then. The game reads the mouse in relative mode, so the turn is not stopped at a screen edge.
# The pointer goes to the middle while the title still reads the mouse: two more title frames have been drawn.
xdotool mousemove 320 240
shot pointer && wait_until 5 changed_from pointer pointer2 && wait_until 5 changed_from pointer2 pointer3
# The press that starts the game also accelerates a little: it is let go as soon as the game shows.
xdotool mousedown 1
wait_until 10 title_gone mouse_game
xdotool mouseup 1
# F11 three times: the light and the fade reach their brightest, so that far trees show. F11 acts once per press, and
# nothing on the screen tells that the game saw it: each press and each release lasts some fifteen frames, so that
# the game reads both even when a loaded machine holds the X server or the game back for a few frames.
for _ in 1 2 3; do
    press F11 0.5 0.5
done
# Wait until the bike has coasted nearly to rest: over one span the view changes in at most 100 pixels.
shot coast
at_rest() {
    let_run
    local moved
    moved=$(shot coast_next changed "$(picture coast)" - all)
    cp "$(picture coast_next)" "$(picture coast)"
    at_most "$moved" 100
}
check "the bike comes to rest" wait_until 15 at_rest
# Eight pictures without input, then eight with a turn of 256 pixels (an eighth of a circle) before each: the
# changes between successive pictures are summed over the whole circle, so that a sparse view does not decide.
shot still0
for k in 1 2 3 4 5 6 7 8; do
    let_run
    shot "still$k"
done
cp "$(picture still8)" "$(picture turned0)"
for k in 1 2 3 4 5 6 7 8; do
    xdotool mousemove_relative -- 256 0
    let_run
    shot "turned$k"
done
check "the mouse game shows the grey lines" at_least "$(count still1 160x30+0+0 "$grey")" 50
changes=()
for k in 1 2 3 4 5 6 7 8; do
    changes+=(changed "$(picture "still$((k - 1))")" "$(picture "still$k")" all)
done
for k in 1 2 3 4 5 6 7 8; do
    changes+=(changed "$(picture "turned$((k - 1))")" "$(picture "turned$k")" all)
done
still=0
turned=0
k=0
while read -r n; do
    if [ $k -lt 8 ]; then still=$((still + n)); else turned=$((turned + n)); fi
    k=$((k + 1))
done < <(ask "${changes[@]}")
# Without input the view changes only where the enemies ride; a turn changes it widely. The far trees are dim: a
# pixel counts as changed when a channel moved by more than 1%.
check "moving the mouse turns the view ($turned pixels changed, $still without input)" \
    at_least "$turned" $((2 * still + 200))
# Button 0 accelerates: held until the score grows.
score_grows() { at_least "$(shot rode changed "$(picture turned8)" - 200x30+220+450)" 1; }
xdotool mousedown 1
wait_until 10 score_grows
xdotool mouseup 1
check "button 0 accelerates: the score grows" at_least "$(ask changed "$(picture turned8)" "$(picture rode)" 200x30+220+450)" 1

# F12 quits with exit code 0 and writes the best score and the settings.
hold_until F12 10 e2e_ended "$GAME_PID"
wait_exit "$GAME_PID" 5
check "F12 ends the game with exit code 0 (got $E2E_CODE)" [ "$E2E_CODE" = 0 ]
check "highscore.dat holds 4 bytes" [ "$(stat -c %s "$dir/highscore.dat" 2>/dev/null)" = 4 ]
check "settings.dat holds 8 bytes" [ "$(stat -c %s "$dir/settings.dat" 2>/dev/null)" = 8 ]
settings=$(od -An -tx4 "$dir/settings.dat" 2>/dev/null | tr -s ' ')
check "settings.dat holds the light stepped three times by F11: 0.4 and 50 ($settings)" [ "$settings" = " 3ecccccd 42480000" ]

e2e_result
