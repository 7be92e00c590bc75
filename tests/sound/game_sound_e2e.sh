#!/bin/bash
# The game's sound in play: the executable under X with OpenAL's wave back end recording the mix to a file.
# Silent on the title screen, the engine note and the zone sound once a game starts, silent again after Escape.
# Usage: game_sound_e2e.sh <executable> <folder holding the data set>
set -u
game=$1
data=$2
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=x11
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cp "$data"/*.wfm "$data"/*.wav "$work"/
mix="$work/mix.wav"
printf '[general]\ndrivers = wave\n[wave]\nfile = %s\n' "$mix" >"$work/openal.conf"

hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }

(cd "$work" && ALSOFT_DRIVERS=wave ALSOFT_CONF="$work/openal.conf" exec "$game") &
pid=$!
if ! timeout 20 xdotool search --sync --onlyvisible --name '^Vollenbrak 3d$' >/dev/null 2>&1; then
    fail "no window appeared"
fi
sleep 1
hold 9 0.5        # the easy game, steered by the keyboard
sleep 2
hold Escape 0.3   # back to the title screen: the engine note stops
sleep 2
hold F12 0.3
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
    fail "the game did not end"
    kill "$pid"
fi
wait "$pid"
code=$?
[ "$code" = 0 ] || fail "exit code $code, expected 0"

# RMS amplitude of a stretch of the recording (seconds from its start).
rms() { sox "$mix" -n trim "$1" "$2" stat 2>&1 | awk '/RMS +amplitude/ { print $3 }'; }
length=$(soxi -D "$mix" 2>/dev/null || echo 0)
echo "recorded ${length} s"
if awk -v l="$length" 'BEGIN { exit !(l >= 5) }'; then
    title=$(rms 0 0.7)
    playing=$(rms 1.9 1.0)
    after=$(rms "$(awk -v l="$length" 'BEGIN { print l - 1.5 }')" 1.2)
    echo "RMS: title screen $title, in the game $playing, after Escape $after"
    awk -v r="$title" 'BEGIN { exit !(r < 0.001) }' || fail "sound on the title screen ($title)"
    awk -v r="$playing" 'BEGIN { exit !(r > 0.02) }' || fail "no engine note in the game ($playing)"
    awk -v r="$after" 'BEGIN { exit !(r < 0.001) }' || fail "sound after the game was left ($after)"
else
    fail "the recording is ${length} s long, expected at least 5 s"
fi

[ "$failures" = 0 ] && echo "PASS" || exit 1
