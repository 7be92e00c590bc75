#!/bin/bash
# The pause with the real executable in a window (-w) under a window manager: P holds a game in progress and shows
# "Paused" over it, P again resumes it; another window taking the focus holds the game too, its window left mapped
# where it was and not iconified, no frame drawn until the focus comes back; then F12 ends it, saved.
# Usage: pause_e2e.sh <executable> <folder holding the data set>
set -u
game=$(realpath "$1")
E2E_DATA=$(realpath "$2")
source "$(dirname "$0")/../support/e2e.sh"
e2e_display 1024x768x24
export SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null

if ! command -v openbox >/dev/null || ! command -v xmessage >/dev/null; then
    echo "openbox or xmessage is not installed: skipped"
    exit 0
fi
# The window manager runs the start-up command once it has taken the screen.
e2e_start openbox --startup "touch $E2E_WORK/managing"
wait_until 20 test -e "$E2E_WORK/managing" || { fail "the window manager did not start"; e2e_result; exit; }

dir="$E2E_WORK/game"
e2e_data_copy "$dir"
e2e_start bash -c 'cd "$1" && exec "$2" -w' start "$dir" "$game"
pid=$E2E_PID
if ! wait_window; then
    fail "no window appeared"
    e2e_result
    exit
fi
window=$(game_window | head -n 1)
# The window's place on the screen, and the regions of its picture that the checks look at.
geometry() { xwininfo -id "$window" | awk '/Absolute upper-left X|Absolute upper-left Y|Width:|Height:/ { printf "%s ", $NF }'; }
read -r x y w h <<<"$(geometry)"
place="$x $y $w $h"
whole="${w}x${h}+${x}+${y}"
bottom="${w}x40+${x}+$((y + h - 40))"   # the title's best score, in white
middle="${w}x$((h / 4))+${x}+$((y + h * 3 / 8))"   # "Paused", in white
white() { shot "$1" count - "$2" 'r>0.9 && g>0.9 && b>0.9'; }
title_in_window() { at_least "$(white title "$bottom")" 100; }
no_title_in_window() { at_most "$(white title "$bottom")" 0; }
paused_shown() { at_least "$(white paused "$middle")" 100; }
no_paused_shown() { at_most "$(white resumed "$middle")" 0; }
frames_go_on() { wait_until 5 changed_from before after; }
# Bytes the game has written so far, to files, pipes and its X connection: each frame is a write.
written() { awk '/^wchar:/ { print $2 }' "/proc/$pid/io"; }
wrote_no_more_than() { [ "$(written)" = "$1" ]; }
writes_nothing_for() { holds_for "$1" wrote_no_more_than "$(written)"; }
still() { shot before && sleep 1 && at_most "$(shot after changed "$(picture before)" - "$whole")" 0; }
moving() { shot before && frames_go_on; }
wm_state() { xprop -id "$window" WM_STATE _NET_WM_STATE; }

check "the title shows in the window" wait_until 10 title_in_window
check "key 9 starts a game" hold_until 9 10 no_title_in_window
hold 9 0.5
check "the game runs" moving

echo "== P holds the game, P again resumes it"
hold P 0.2
check "\"Paused\" shows over the game" wait_until 5 paused_shown
check "the held game draws nothing" wait_until 5 writes_nothing_for 0.5
check "the picture stands still" still
hold F11 0.2
hold P 0.2
check "P again: \"Paused\" is gone" wait_until 5 no_paused_shown
check "the game runs again" moving

echo "== another window takes the focus: the game is held where it is"
e2e_start xmessage -title other -geometry +0+0 "another program"
other=$E2E_PID
other_window() { xdotool search --onlyvisible --name '^other$'; }
wait_until 10 other_window || fail "the other window did not appear"
xdotool windowactivate --sync "$(other_window | head -n 1)" 2>/dev/null
check "the game's window lost the focus" wait_until 5 sh -c "[ \"\$(xdotool getwindowfocus)\" != $window ]"
check "\"Paused\" shows" wait_until 5 paused_shown
check "the held game draws nothing" wait_until 5 writes_nothing_for 0.5
check "the picture stands still" still
check "the window is not iconified (WM_STATE: $(wm_state | tr '\n' ' '))" \
    sh -c "xprop -id $window WM_STATE | grep -q Normal && ! xprop -id $window _NET_WM_STATE | grep -q HIDDEN"
check "the window is mapped" sh -c "xwininfo -id $window | grep -q IsViewable"
check "the window stays where it was ($(geometry))" [ "$(geometry)" = "$place " ]

echo "== the focus comes back: the game runs on"
xdotool windowactivate --sync "$window" 2>/dev/null
check "\"Paused\" is gone" wait_until 5 no_paused_shown
check "the game runs again" moving
e2e_end $other

hold_until F12 10 e2e_ended "$pid"
wait_exit "$pid" 10
check "exit code 0 (was $E2E_CODE)" [ "$E2E_CODE" = 0 ]
check "the best score is saved" [ "$(stat -c %s "$dir/highscore.dat" 2>/dev/null)" = 4 ]
check "the settings are saved, the light untouched by F11 while held" [ "$(hex "$dir/settings.dat")" = cdcccc3d0000a041 ]
e2e_result
