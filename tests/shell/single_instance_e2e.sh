#!/bin/bash
# One game per user and display. A minimised game stands still and reads no keys; a second start by the same user
# brings it forward and ends with its line; floods of requests to come forward neither pile up nor hold F12 back;
# requests of other users are never heard. The real program on an X server of its own, with a window manager to
# minimise and restore it.
# Usage: single_instance_e2e.sh <program> <folder holding the data set> [flood_requests program]
set -u
source "$(dirname "$0")/../support/e2e.sh"
if ! command -v openbox >/dev/null; then
    e2e_skip "openbox is not installed, and without a window manager nothing can be minimised or restored"
fi
e2e_setup "$1" "$2"
OTHER=65534
# The request sender is copied where another user may run it: the build folder may be closed to others.
if [ -n "${3:-}" ]; then
    FLOOD=$E2E_WORK/flood_requests
    cp "$3" "$FLOOD" && chmod 0755 "$FLOOD" && chmod o+x "$E2E_WORK"
fi
e2e_start openbox >/dev/null 2>&1
# How much longer than without a flood F12 may take to end the game: requests that piled up in the queue would hold
# it back for seconds; the time also varies with the machine's load. That at most one request waits in the queue is
# checked exactly in the SDL layer's own test.
SLACK=3000

# A runtime folder for the claims, private to its user.
runtime_folder() {
    mkdir -p "$1" && chmod 0700 "$1" && chown "$2" "$1"
}

# as USER CMD...: becomes a command run as a user (this script's own user runs it as it is).
as() {
    local user=$1
    shift
    if [ "$user" = "$(id -u)" ]; then
        exec "$@"
    else
        exec setpriv --reuid="$user" --regid="$user" --clear-groups env XDG_RUNTIME_DIR="$E2E_WORK/runtime-$user" \
            HOME="$E2E_WORK" "$@"
    fi
}

# start_game NAME USER: a game in a fresh folder of the user's; its process id in GAME_PID, its window in WINDOW.
start_game() {
    local dir="$E2E_WORK/$1"
    e2e_data_copy "$dir"
    # A copy of the program in the folder: another user may not reach the build folder.
    cp "$GAME" "$dir/"
    chown -R "$2" "$dir"
    e2e_start as "$2" sh -c 'cd "$1" && shift && exec "$@"' - "$dir" "${E2E_LAUNCHER[@]}" "./$GAME_FILE" 2>"$dir.err"
    GAME_PID=$E2E_PID
    wait_window && WINDOW=$(game_window | head -n 1)
}

second_start() {  # second_start NAME USER: a second start; checks its end and its line
    local dir="$E2E_WORK/$1"
    e2e_data_copy "$dir"
    # A copy of the program in the folder: another user may not reach the build folder.
    cp "$GAME" "$dir/"
    chown -R "$2" "$dir"
    e2e_start as "$2" sh -c 'cd "$1" && shift && exec "$@"' - "$dir" "${E2E_LAUNCHER[@]}" "./$GAME_FILE" 2>"$dir.err"
    wait_exit "$E2E_PID" 10
    check "$1: the second start ends with 1 (was $E2E_CODE)" [ "$E2E_CODE" = 1 ]
    check "$1: its one line" [ "$(said "$dir.err")" = "vollenbrak3d: already running: brought the running game forward" ]
    check "$1: it wrote no data file" [ ! -e "$dir/highscore.dat" ]
}

# Bytes a process has written so far, to files, pipes and sockets.
written() { awk '/^wchar:/ { print $2 }' "/proc/$1/io"; }
wrote_no_more_than() { [ "$(written "$1")" = "$2" ]; }
writes_nothing_for() { holds_for "$1" wrote_no_more_than "$2" "$(written "$2")"; }

state_is() { xprop -id "$WINDOW" WM_STATE | grep -q "$1"; }

# The game handles one window message per frame: its start-up's focus and mapping messages are worked through
# before it is minimised, or the late ones would undo the minimising.
minimise() {
    check "$1: the game settles in front" wait_until 10 holds_for 1 state_is Normal
    xdotool windowminimize "$WINDOW"
    check "$1: the game is minimised" wait_until 5 state_is Iconic
}

# f12 NAME: F12 held until the game ends; the milliseconds it took in F12_MS, its exit code checked.
f12() {
    local began
    began=$(e2e_now)
    xdotool keydown F12
    wait_exit "$GAME_PID" 20
    F12_MS=$((($(e2e_now) - began) / 1000))
    xdotool keyup F12
    check "$1: F12 ends the game with 0 (was $E2E_CODE)" [ "$E2E_CODE" = 0 ]
    check "$1: the data saved" [ -s "$E2E_WORK/$1/settings.dat" ]
}

# flood NAME USER SECONDS FOLDER: requests to come forward from a user, in the background, to the socket in FOLDER.
flood() {
    e2e_start as "$2" "$FLOOD" "$(ls "$4"/*.sock)" "$3" >"$E2E_WORK/$1.flood"
    FLOOD_PID=$E2E_PID
}

echo "== F12 without a flood"
start_game calm "$(id -u)" || check "calm: the window appeared" false
sleep 1
f12 calm
calm=$F12_MS
echo "F12 to the end: $calm ms"

echo "== minimised, the game stands still; a second start by the same user brings it forward"
skipped_on_wine "the claim left behind: the Windows program's claim ends with its process" ||
    check "the ended game left its socket behind" [ -S "$(ls "$XDG_RUNTIME_DIR"/*.sock)" ]
start_game first "$(id -u)" || check "first: the window appeared, the claim left behind taken over" false
check "first: the title screen draws" frames_drawn 10
minimise first
# The game takes the news at its next pass and stops drawing: its frames are writes to the X server, so it stands
# still once it has written nothing for 0.3 s.
skipped_on_wine "first: standing still, seen as no writes: a Windows program's waits are writes to the wineserver" ||
    check "first: the minimised game stands still" wait_until 10 writes_nothing_for 0.3 "$GAME_PID"
# F12 is held for a few frames; the minimised game must not read it while it stands still.
hold F12 0.3
check "first: F12 is not read while minimised" holds_for 0.5 kill -0 "$GAME_PID"
second_start second "$(id -u)"
check "first: back in front" wait_until 5 state_is Normal
f12 first

if skipped_on_wine "floods of requests: they are sent to the Linux program's socket"; then
    e2e_result
    exit
fi

echo "== a flood of requests by the same user: one waits at a time, F12 is not held back"
start_game flooded "$(id -u)" || check "flooded: the window appeared" false
minimise flooded
flood flooded "$(id -u)" 6 "$XDG_RUNTIME_DIR"
check "flooded: the requests bring the game forward" wait_until 5 state_is Normal
sleep 2
f12 flooded
echo "F12 to the end in the flood: $F12_MS ms"
check "flooded: F12 is not held back ($F12_MS ms, $calm ms without)" [ "$F12_MS" -le $((calm + SLACK)) ]
e2e_end "$FLOOD_PID"

if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null; then
    echo "skipped: requests of another user need the superuser (and setpriv) to send them as another user"
    e2e_result
    exit
fi

echo "== another user's flood cannot reach the game"
start_game guarded "$(id -u)" || check "guarded: the window appeared" false
minimise guarded
flood guarded "$OTHER" 6 "$XDG_RUNTIME_DIR"
sleep 2
check "guarded: the game stays minimised" state_is Iconic
second_start guarded_second "$(id -u)"
check "guarded: the same user still brings it forward" wait_until 5 state_is Normal
f12 guarded
check "guarded: F12 is not held back ($F12_MS ms)" [ "$F12_MS" -le $((calm + SLACK)) ]
wait_exit "$FLOOD_PID" 10
check "guarded: the other user was refused ($(cat "$E2E_WORK/guarded.flood"))" \
    grep -q "^sent 0, .*Permission denied" "$E2E_WORK/guarded.flood"

echo "== a game of another user hears none of the superuser's requests"
runtime_folder "$E2E_WORK/runtime-$OTHER" "$OTHER"
chmod o+x "$E2E_WORK"
start_game theirs "$OTHER" || check "theirs: the window appeared" false
minimise theirs
flood theirs "$(id -u)" 6 "$E2E_WORK/runtime-$OTHER"
sleep 2
check "theirs: the game stays minimised" state_is Iconic
second_start theirs_second "$OTHER"
check "theirs: its own user brings it forward" wait_until 5 state_is Normal
f12 theirs
check "theirs: F12 is not held back ($F12_MS ms)" [ "$F12_MS" -le $((calm + SLACK)) ]
wait_exit "$FLOOD_PID" 10
check "theirs: the requests reached its socket ($(cat "$E2E_WORK/theirs.flood"))" \
    grep -qv "^sent 0," "$E2E_WORK/theirs.flood"

e2e_result
