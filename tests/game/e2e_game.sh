#!/bin/bash
# The real game under X, driven by real key presses and mouse clicks: the title screen, an easy game started with
# key 9, Escape back to the title, a game started and steered with the mouse, and F12 to quit with the data files
# written. Usage: e2e_game.sh <run folder> [folder to keep the screenshots in]
set -u

RUN_DIR=$1
SHOTS=${2:-}

# Without a display, start a virtual one of our own.
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 640x480x24 -noreset" "$0" "$@"
fi

WORK=$(mktemp -d /tmp/vbgame-e2e.XXXXXX)
GAME_PID=
cleanup() {
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

failures=0
check() {  # check <description> <command...>
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
    else
        echo "FAILED: $what"
        failures=$((failures + 1))
    fi
}

# The game plays in a copy of the run folder, without any best score or settings of its own.
mkdir "$WORK/run"
cp "$RUN_DIR"/vollenbrak3d "$RUN_DIR"/*.wfm "$RUN_DIR"/*.wav "$WORK/run/" || exit 1

shot() {  # shot <name>: a screenshot of the whole screen
    import -window root "$WORK/$1.png"
    [ -n "$SHOTS" ] && cp "$WORK/$1.png" "$SHOTS/"
}

# How many pixels of a picture region (WxH+X+Y) pass an fx test on r, g and b (0..1).
count() {  # count <picture> <region> <test>
    convert "$WORK/$1.png" -crop "$2" +repage -fx "($3) ? 1 : 0" -format "%[fx:round(mean*w*h)]" info:
}

# The bands of rows that hold any lit pixel, as "first-last" pairs, top to bottom.
bands() {  # bands <picture>
    convert "$WORK/$1.png" -colorspace gray -threshold 6% -scale 1x480! -depth 8 gray:- | od -An -v -tu1 |
        tr -s ' ' '\n' | grep -v '^$' |
        awk '{ if ($1 > 0 && start < 0) start = NR - 1; if ($1 == 0 && start >= 0) { print start "-" NR - 2; start = -1 } }
             BEGIN { start = -1 } END { if (start >= 0) print start "-" NR - 1 }'
}

hold() {  # hold <key> <seconds>: a key down for a few frames
    xdotool keydown "$1"
    sleep "$2"
    xdotool keyup "$1"
}

at_least() { [ "$1" -ge "$2" ]; }
at_most() { [ "$1" -le "$2" ]; }

cd "$WORK/run" || exit 1
SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null ./vollenbrak3d &
GAME_PID=$!
for _ in $(seq 100); do
    xdotool search --name "Vollenbrak 3d" >/dev/null 2>&1 && break
    sleep 0.1
done
sleep 1

# The title: five lines, the heading at the top, the best score in white at the bottom. The lines pulse in depth
# and can touch: of three pictures, one at least shows four separate bands (the two prompts always touch).
shot title
most=0
for picture in title title_b title_c; do
    [ "$picture" = title ] || { sleep 0.4; shot "$picture"; }
    n=$(bands "$picture" | wc -l)
    [ "$n" -gt "$most" ] && most=$n
done
check "the title shows its lines in separate bands ($most in one picture)" at_least "$most" 4
check "the prompts stand in the middle" at_least "$(count title 640x40+0+220 'r+g+b>0.2')" 100
check "the high score line is white at the bottom" at_least "$(count title 640x40+0+440 'r>0.9 && g>0.9 && b>0.9')" 200
check "the heading stands in the upper part" at_least "$(count title 640x200+0+0 'r+g+b>0.2')" 100

# Key 9 starts the easy game: the forest, both enemies and the three grey lines. The enemies flee at once and fade
# with distance, so the first picture is taken while the key is still down.
xdotool keydown 9
sleep 0.1
shot start
xdotool keyup 9
sleep 1.0
shot riding
# Only 15 trees stand in the first zone: look round with key 1 (turn left) to be sure of seeing some.
hold 1 0.8
shot riding2
hold 1 0.8
shot riding3
green='g>0.01 && g>1.3*r && g>1.3*b'
trees=$(($(count riding 640x300+0+90 "$green") + $(count riding2 640x300+0+90 "$green") + $(count riding3 640x300+0+90 "$green")))
check "the forest is drawn (green: $trees pixels)" at_least "$trees" 100
check "enemy 1 is drawn (red)" at_least "$(count start 640x300+0+90 'r>0.03 && r>2*g && r>2*b')" 3
check "enemy 2 is drawn (blue)" at_least "$(count start 640x300+0+90 'b>0.03 && b>2*g && b>2*r')" 3
grey='r>0.3 && abs(r-g)<0.05 && abs(r-b)<0.05'
check "the lives line is at the top left" at_least "$(count riding 160x30+0+0 "$grey")" 50
check "the zone line is at the top right" at_least "$(count riding 160x30+480+0 "$grey")" 50
check "the score line is at the bottom centre" at_least "$(count riding 120x30+260+450 "$grey")" 10
check "no high score line while riding" at_most "$(count riding 640x40+0+440 'r>0.9 && g>0.9 && b>0.9')" 0

# Escape returns to the title.
hold Escape 0.3
sleep 0.5
shot back
check "Escape returns to the title" at_least "$(count back 640x40+0+440 'r>0.9 && g>0.9 && b>0.9')" 200

# Mouse button 0 starts a game steered by the mouse: button 0 accelerates and the view turns when the mouse moves,
# and only then. The game reads the mouse in relative mode, so the turn is not stopped at a screen edge.
xdotool mousemove 320 240
sleep 0.2
# The press that starts the game also accelerates a little: wait until the bike has coasted nearly to rest.
xdotool mousedown 1
sleep 0.15
xdotool mouseup 1
# F11 three times: the light and the fade reach their brightest, so that far trees show.
for _ in 1 2 3; do
    hold F11 0.2
    sleep 0.2
done
sleep 4
# Eight pictures without input, then eight with a turn of 256 pixels (an eighth of a circle) before each: the
# changes between successive pictures are summed over the whole circle, so that a sparse view does not decide.
shot still0
for k in 1 2 3 4 5 6 7 8; do
    sleep 0.3
    shot "still$k"
done
cp "$WORK/still8.png" "$WORK/turned0.png"
for k in 1 2 3 4 5 6 7 8; do
    xdotool mousemove_relative -- 256 0
    sleep 0.3
    shot "turned$k"
done
xdotool mousedown 1
sleep 1.5
xdotool mouseup 1
shot rode
check "the mouse game shows the grey lines" at_least "$(count still1 160x30+0+0 "$grey")" 50
# The far trees are dim: compare with a small tolerance.
changed() { compare -metric AE -fuzz 1% "$WORK/$1.png" "$WORK/$2.png" null: 2>&1 | cut -d' ' -f1; }
still=0
turned=0
for k in 1 2 3 4 5 6 7 8; do
    still=$((still + $(changed "still$((k - 1))" "still$k")))
    turned=$((turned + $(changed "turned$((k - 1))" "turned$k")))
done
# Without input the view changes only where the enemies ride (and the last of the coasting); a turn changes it widely.
check "moving the mouse turns the view ($turned pixels changed, $still without input)" \
    at_least "$turned" $((2 * still + 200))
convert "$WORK/turned8.png" -crop 200x30+220+450 +repage "$WORK/score1.png"
convert "$WORK/rode.png" -crop 200x30+220+450 +repage "$WORK/score2.png"
check "button 0 accelerates: the score grows" at_least "$(changed score1 score2)" 1

# F12 quits with exit code 0 and writes the best score and the settings.
hold F12 0.3
status=timeout
for _ in $(seq 50); do
    if ! kill -0 "$GAME_PID" 2>/dev/null; then
        wait "$GAME_PID"
        status=$?
        break
    fi
    sleep 0.1
done
GAME_PID=
check "F12 ends the game with exit code 0 (got $status)" [ "$status" = 0 ]
check "highscore.dat holds 4 bytes" [ "$(stat -c %s highscore.dat 2>/dev/null)" = 4 ]
check "settings.dat holds 8 bytes" [ "$(stat -c %s settings.dat 2>/dev/null)" = 8 ]
settings=$(od -An -tx4 settings.dat 2>/dev/null | tr -s ' ')
check "settings.dat holds the light stepped three times by F11: 0.4 and 50 ($settings)" [ "$settings" = " 3ecccccd 42480000" ]

echo "$failures failed"
[ "$failures" = 0 ]
