#!/bin/bash
# The Windows release as a player unpacks it, under Wine: started from another folder, the title, a game started
# with key 9, F12, both data files beside the program; and the user's session ending under a running game, which
# saves the data files before the system ends the game. The title and the game are kept as PNG pictures.
# Usage: windows_release_e2e.sh <unpacked release folder> [folder to keep the pictures in]
set -u
source "$(dirname "$0")/../support/e2e.sh"
release=$1
E2E_KEEP=${2:-}
e2e_setup "$release/vollenbrak3d.exe" "$release"
on_wine || e2e_skip "the Windows release plays under Wine only"

# start NAME: a fresh copy of the unpacked release; its folder in dir.
start() {
    dir=$E2E_WORK/$1
    cp -r "$release" "$dir"
}

echo "== started from another folder: title, a game started with 9, F12: exit 0, both files beside the program"
start first
mkdir "$E2E_WORK/elsewhere"
e2e_start e2e_in "$E2E_WORK/elsewhere" wine "$dir/vollenbrak3d.exe" 2>"$dir.err"
game=$E2E_PID
if check "the window appeared" wait_window && check "the title screen shows" wait_until 20 title_shows title; then
    check "key 9 starts a game" hold_until 9 10 title_gone forest
    hold_until F12 10 e2e_ended "$game"
fi
wait_exit "$game" 20
check "exit code 0 (was $E2E_CODE) $(said "$dir.err")" [ "$E2E_CODE" = 0 ]
check "highscore.dat beside the program" [ "$(hex "$dir/highscore.dat" 2>/dev/null)" = 00000000 ]
check "settings.dat beside the program" [ "$(hex "$dir/settings.dat" 2>/dev/null)" = cdcccc3d0000a041 ]
check "nothing in the working folder" [ -z "$(ls "$E2E_WORK/elsewhere")" ]

echo "== the user's session ends while the game runs: the data files are saved before the system ends it"
start session
e2e_game "$dir"
game=$E2E_PID
if check "the window appeared" wait_window && check "the title screen shows" wait_until 20 title_shows; then
    timeout 60 wineboot --end-session
fi
wait_exit "$game" 30
check "the settings saved at the end of the session" [ "$(hex "$dir/settings.dat" 2>/dev/null)" = cdcccc3d0000a041 ]

e2e_result
