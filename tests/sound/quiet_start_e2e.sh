#!/bin/bash
# With no sound device the game runs silent and says nothing of it: a start and an F12 exit print nothing at all on
# stderr, though OpenAL Soft and alsa-lib fail to open the default device. A player's own ALSOFT_LOGLEVEL still has
# OpenAL Soft report. The real program on an X server of its own, with an ALSA configuration whose default device
# cannot be opened on any machine.
# Usage: quiet_start_e2e.sh <program> <folder holding the data set>
set -u
source "$(dirname "$0")/../support/e2e.sh"
e2e_setup "$1" "$2"
e2e_skip_on_wine "OpenAL Soft and alsa-lib are the Linux program's"
unset ALSOFT_DRIVERS ALSOFT_LOGLEVEL ALSOFT_CONF
# alsa-lib reads this file alone: the default device leads to one that does not exist.
printf 'pcm.!default { type plug slave.pcm "nosuchdevice" }\n' >"$E2E_WORK/asound.conf"
export ALSA_CONFIG_PATH="$E2E_WORK/asound.conf"

# run NAME [VARIABLE=VALUE...]: a start with those variables, the title screen and F12, in a fresh folder; the
# program's stdout and stderr in $E2E_WORK/NAME.out and NAME.err.
run() {
    local name=$1 setting
    shift
    e2e_data_copy "$E2E_WORK/$name"
    for setting in "$@"; do export "${setting?}"; done
    e2e_game "$E2E_WORK/$name"
    for setting in "$@"; do unset "${setting%%=*}"; done
    local pid=$E2E_PID
    wait_window && wait_until 10 title_shows || check "$name: the title screen appeared" false
    hold F12 0.3
    wait_exit "$pid" 10
    check "$name: exit code 0 (was $E2E_CODE)" [ "$E2E_CODE" = 0 ]
}

echo "== the default device"
run default
check "nothing on stderr" [ ! -s "$E2E_WORK/default.err" ]
check "nothing on stdout" [ ! -s "$E2E_WORK/default.out" ]
[ -s "$E2E_WORK/default.err" ] && sed 's/^/    stderr: /' "$E2E_WORK/default.err"

echo "== ALSA asked for, with the player's own OpenAL log level"
run asked ALSOFT_DRIVERS=alsa ALSOFT_LOGLEVEL=1
check "OpenAL Soft reports the device it could not open" grep -q "^AL lib: (EE) .*default" "$E2E_WORK/asked.err"
check "alsa-lib says nothing" bash -c "! grep -q 'ALSA lib' '$E2E_WORK/asked.err'"

e2e_result
