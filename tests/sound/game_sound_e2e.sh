#!/bin/bash
# The game's sound in play: the executable under X with OpenAL's wave back end recording the mix to a file.
# Silent on the title screen, the engine note and the zone sound once a game starts, silent again after Escape.
# Usage: game_sound_e2e.sh <program> <folder holding the data set>
set -u
source "$(dirname "$0")/../support/e2e.sh"
e2e_setup "$1" "$2" nodisplay
e2e_skip_on_wine "the mix is recorded by OpenAL's wave back end, which the Windows program does not use"
e2e_display

dir=$E2E_WORK/game
e2e_data_copy "$dir"
mix="$E2E_WORK/mix.wav"
printf '[general]\ndrivers = wave\n[wave]\nfile = %s\n' "$mix" >"$E2E_WORK/openal.conf"

# The back end writes the mix as it plays it: the recording's length is the game's sound clock. The header holds the
# bytes per second at offset 28 and takes 68 bytes before the samples.
HEADER_BYTES=68
recorded() {  # seconds recorded so far
    local size rate
    size=$(stat -c %s "$mix" 2>/dev/null) || size=0
    rate=$(od -An -tu4 -j28 -N4 "$mix" 2>/dev/null | tr -d ' ')
    if [ "$size" -le "$HEADER_BYTES" ] || [ -z "$rate" ] || [ "$rate" = 0 ]; then
        echo 0
    else
        awk -v s="$size" -v h="$HEADER_BYTES" -v r="$rate" 'BEGIN { printf "%.3f", (s - h) / r }'
    fi
}
recorded_past() { above "$(recorded)" "$1"; }

ALSOFT_DRIVERS=wave ALSOFT_CONF="$E2E_WORK/openal.conf" e2e_game "$dir"
pid=$E2E_PID
check "the window appeared" wait_window
# The title screen, heard for its first 0.7 s.
check "the title screen recorded" wait_until 20 recorded_past 0.8
# Key 9 starts the easy game, steered by the keyboard; it is held until the game shows.
check "key 9 starts the game" hold_until 9 10 title_gone
game_began=$(recorded)
# The game, heard for a second from 0.3 s in.
wait_until 20 recorded_past "$(awk -v t="$game_began" 'BEGIN { print t + 1.4 }')"
# Escape, held until the title screen is back: the engine note stops.
check "Escape returns to the title" hold_until Escape 10 title_shows
title_again=$(recorded)
# The title again, heard for 1.2 s from 0.3 s in.
wait_until 20 recorded_past "$(awk -v t="$title_again" 'BEGIN { print t + 1.6 }')"
check "F12 ends the game" hold_until F12 10 e2e_ended "$pid"
wait_exit "$pid" 5
check "exit code 0 (was $E2E_CODE)" [ "$E2E_CODE" = 0 ]

# RMS amplitude of a stretch of the recording (seconds from its start).
rms() { sox "$mix" -n trim "$1" "$2" stat 2>&1 | awk '/RMS +amplitude/ { print $3 }'; }
length=$(soxi -D "$mix" 2>/dev/null || echo 0)
echo "recorded ${length} s; the game began at ${game_began} s, the title came back at ${title_again} s"
plus() { awk -v a="$1" -v b="$2" 'BEGIN { print a + b }'; }
if above "$length" "$(plus "$title_again" 1.5)"; then
    title=$(rms 0 0.7)
    playing=$(rms "$(plus "$game_began" 0.3)" 1.0)
    after=$(rms "$(plus "$title_again" 0.3)" 1.2)
    echo "RMS: title screen $title, in the game $playing, after Escape $after"
    check "silence on the title screen ($title)" below "$title" 0.001
    check "the engine note in the game ($playing)" above "$playing" 0.02
    check "silence after the game was left ($after)" below "$after" 0.001
else
    fail "the recording is ${length} s long, expected more than $(plus "$title_again" 1.5) s"
fi

e2e_result
