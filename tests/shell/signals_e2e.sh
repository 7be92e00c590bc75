#!/bin/bash
# A hang-up, a termination request and an interrupt each end a running game as F12 does: the data files saved, exit
# code 0, nothing on stderr. A game started to ignore hang-ups (nohup) goes on. The real executable on an X server
# of its own.
# Usage: signals_e2e.sh <program> <folder holding the data set>
set -u
source "$(dirname "$0")/../support/e2e.sh"
e2e_setup "$1" "$2" nodisplay
e2e_skip_on_wine "signals: Wine ends a Windows program on a signal without asking it"
e2e_display

# start_game NAME [ignore]: a game in a fresh folder, in play (key 9 starts it); its process id in GAME_PID. A
# background command of a script starts with interrupts ignored: the game gets them back as a terminal's would.
start_game() {
    local dir="$E2E_WORK/$1" hangup=DEFAULT
    [ "${2:-}" = ignore ] && hangup=IGNORE
    e2e_data_copy "$dir"
    printf '\x66\x66\x66\x3f' >"$dir/settings.dat"  # 0.9, no fade setting: once saved, the file holds 8 bytes
    e2e_start perl -e '$SIG{INT} = "DEFAULT"; $SIG{HUP} = shift; chdir shift or die; exec @ARGV or die' \
        "$hangup" "$dir" "$GAME" 2>"$dir.err"
    GAME_PID=$E2E_PID
    wait_window && hold 9 0.3
}

for signal in HUP TERM INT; do
    echo "== SIG$signal"
    dir="$E2E_WORK/$signal"
    start_game "$signal" || check "SIG$signal: the window appeared" false
    kill -s "$signal" "$GAME_PID"
    wait_exit "$GAME_PID" 5
    check "SIG$signal: exit code 0 (was $E2E_CODE)" [ "$E2E_CODE" = 0 ]
    check "SIG$signal: the settings saved" [ "$(hex "$dir/settings.dat")" = 6666663f0000a041 ]
    check "SIG$signal: the best score saved" [ "$(hex "$dir/highscore.dat")" = 00000000 ]
    check "SIG$signal: nothing on stderr" [ ! -s "$dir.err" ]
done

echo "== SIGHUP ignored from the start"
start_game nohup ignore || check "nohup: the window appeared" false
kill -s HUP "$GAME_PID"
sleep 0.5  # a few frames: a hang-up that were acted on would have closed the window by now
check "nohup: the game goes on" kill -0 "$GAME_PID"
kill -s TERM "$GAME_PID"
wait_exit "$GAME_PID" 5
check "nohup: SIGTERM still ends it, saved (exit code $E2E_CODE)" \
    [ "$E2E_CODE $(hex "$E2E_WORK/nohup/settings.dat")" = "0 6666663f0000a041" ]

e2e_result
