#!/bin/bash
# The real executable under X with a controls.txt beside its saves: the bound key starts the game from the title,
# the game's own key that it replaced does not, a line that cannot be read says so in one line and the game plays,
# and the end by F12 still saves.
# Usage: controls_e2e.sh <executable> <folder holding the data set>
set -u
game=$(realpath "$1")
E2E_DATA=$(realpath "$2")
source "$(dirname "$0")/../support/e2e.sh"
e2e_display
export SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null

dir="$E2E_WORK/game"
e2e_data_copy "$dir"
printf '# arrows\naccelerate = Up, pad:south\nfire = Nope\n' >"$dir/controls.txt"
e2e_start bash -c 'cd "$1" && exec "$2" 2>"$3"' start "$dir" "$game" "$E2E_WORK/stderr"
pid=$E2E_PID
if wait_window && wait_until 10 title_shows; then
    xdotool keydown 9
    check "key 9, bound no more, leaves the title screen shown" holds_for 1 title_shows
    xdotool keyup 9
    check "the Up arrow starts the easy game" hold_until Up 10 title_gone
else
    fail "no title screen"
fi
hold_until F12 10 e2e_ended "$pid"
wait_exit "$pid" 10
check "exit code 0 (was $E2E_CODE)" [ "$E2E_CODE" = 0 ]
check "one line on stderr for the line that cannot be read" \
    [ "$(cat "$E2E_WORK/stderr")" = 'vollenbrak3d: cannot read controls: controls.txt: line 3: unknown key "Nope"' ]
check "the saves are written" [ -s "$dir/highscore.dat" ]
check "controls.txt is left as it was" \
    [ "$(cat "$dir/controls.txt")" = "$(printf '# arrows\naccelerate = Up, pad:south\nfire = Nope')" ]
e2e_result
