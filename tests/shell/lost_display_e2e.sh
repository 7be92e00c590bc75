#!/bin/bash
# Losing the X display ends the game as F12 would: the data files are saved, and the game ends with exit code 1 and
# one line on stderr within a second. The real executable, on an X server of its own that the test then ends: once
# in a game (the buffer swap finds the connection gone), once on a minimised game's title (the event pump finds it).
# Usage: lost_display_e2e.sh <program> <folder holding the data set>
set -u
source "$(dirname "$0")/../support/e2e.sh"
e2e_setup "$1" "$2" nodisplay
e2e_skip_on_wine "a lost display: Windows has no display connection to lose; Wine's own X connection ends it"

# lose_display NAME ACTION: a game on a display of its own, the action done in it, then the display ended.
lose_display() {
    local name=$1 action=$2 dir="$E2E_WORK/$1" began ended
    echo "== $name"
    e2e_data_copy "$dir"
    printf '\xd2\x04\x00\x00' >"$dir/highscore.dat"  # 1234
    printf '\x66\x66\x66\x3f' >"$dir/settings.dat"   # 0.9, no fade setting: saved, the file holds 8 bytes
    e2e_display
    local server=$E2E_XVFB
    e2e_game "$dir"
    local game=$E2E_PID
    if ! wait_window; then
        check "$name: the window appeared" false
        return
    fi
    $action
    began=$(e2e_now)
    kill "$server"
    wait_exit "$game" 5
    ended=$((($(e2e_now) - began) / 1000))
    e2e_end "$server"
    check "$name: exit code 1 (was $E2E_CODE)" [ "$E2E_CODE" = 1 ]
    check "$name: ended within a second of the display ($ended ms)" [ "$ended" -lt 1000 ]
    check "$name: the one line on stderr" grep -qxE "vollenbrak3d: lost the display: $DISPLAY: the connection to it broke" "$dir.err"
    check "$name: nothing else on stderr" [ "$(wc -l <"$dir.err")" = 1 ]
    sed 's/^/    stderr: /' "$dir.err"
    check "$name: the best score saved" [ "$(hex "$dir/highscore.dat")" = d2040000 ]
    check "$name: the settings saved whole" [ "$(hex "$dir/settings.dat")" = 6666663f0000a041 ]
}

# Key 9 starts a game; it runs a second before the display goes.
play_a_little() {
    hold 9 0.3
    sleep 1
}

minimise() {
    local window
    window=$(game_window | head -n 1)
    e2e_start openbox >/dev/null 2>&1
    sleep 1
    xdotool windowminimize "$window"
    check "minimised: the window is minimised" wait_until 5 sh -c "xprop -id $window WM_STATE | grep -q Iconic"
}

lose_display in_a_game play_a_little
if command -v openbox >/dev/null; then
    lose_display minimised minimise
else
    echo "openbox is not installed: the minimised case is skipped"
fi

e2e_result
