# Shared by the end-to-end scripts (source it): how the game is started (the Linux program, or the Windows program
# through Wine), a private X display, waits that poll with a deadline, key holds, screen pictures through vbpicture,
# and the count of failed checks. Everything started here ends with the script.
#
# VB_LAUNCHER names the command that starts the program: empty for the Linux program, "wine" for the Windows one
# (the default for a .exe). Under Wine each script plays in a Wine session of its own, on its own display: a copy of
# the registry of the prepared prefix in WINEPREFIX (scripts/test-windows makes it), sharing its drive C.

E2E_WORK=$(mktemp -d /tmp/vbe2e.XXXXXX)
E2E_PIDS=()      # background processes to end on exit, oldest first
E2E_FAILURES=0
VB_PICTURE=${VB_PICTURE:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build-test/tests/support/vbpicture}

e2e_cleanup() {
    local i
    [ -n "${E2E_WINE_SESSION:-}" ] && WINEPREFIX=$E2E_WINE_SESSION wineserver -k 2>/dev/null
    for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
        e2e_end "${E2E_PIDS[i]}"
    done
    rm -rf "$E2E_WORK"
}

# e2e_end PID: ends a child process, asking first (SIGTERM) and forcing it (SIGKILL) after 5 s.
e2e_end() {
    if kill "$1" 2>/dev/null; then
        wait_until 5 e2e_ended "$1" || kill -KILL "$1" 2>/dev/null
    fi
    wait "$1" 2>/dev/null
    e2e_forget "$1"
}

# e2e_forget PID: a process that has been reaped is no longer ours to end: its number may be given to another.
e2e_forget() {
    local i
    for i in "${!E2E_PIDS[@]}"; do
        [ "${E2E_PIDS[i]}" = "$1" ] && unset "E2E_PIDS[i]"
    done
    E2E_PIDS=("${E2E_PIDS[@]}")
}
trap e2e_cleanup EXIT

# e2e_start CMD...: runs a command in the background, ended on exit if still running; its process id in E2E_PID.
e2e_start() {
    "$@" &
    E2E_PID=$!
    E2E_PIDS+=("$E2E_PID")
}

# e2e_display [WxHxD]: an X server of this script's own, on the first free display number; exports DISPLAY, and the
# server's process id in E2E_XVFB.
e2e_display() {
    local number="$E2E_WORK/display-$RANDOM"
    e2e_start Xvfb -displayfd 3 -screen 0 "${1:-640x480x24}" -noreset -nolisten tcp 3>"$number" 2>"$number.log"
    E2E_XVFB=$E2E_PID
    # The server writes its number once it accepts clients.
    if ! wait_until 20 grep -q . "$number"; then
        echo "the X server did not start:" >&2
        cat "$number.log" >&2
        exit 1
    fi
    export DISPLAY=":$(cat "$number")"
    unset XAUTHORITY
    if on_wine; then
        e2e_wine_session
    fi
    return 0
}

# e2e_setup PROGRAM DATA [WxHxD | nodisplay]: the set-up of a script that plays the game: the program in GAME and
# the data set's folder in E2E_DATA (both absolute), a display of the script's own unless told otherwise, no sound
# device, and a private folder for the single-instance claim.
e2e_setup() {
    GAME=$(realpath "$1")
    E2E_DATA=$(realpath "$2")
    GAME_FILE=$(basename "$GAME")
    if [ -n "${VB_LAUNCHER+set}" ]; then
        read -r -a E2E_LAUNCHER <<<"$VB_LAUNCHER"
    elif [[ $GAME == *.exe ]]; then
        E2E_LAUNCHER=(wine)
    fi
    GAME_COMMAND=("${E2E_LAUNCHER[@]}" "$GAME")
    export SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null
    mkdir -m 0700 "$E2E_WORK/runtime"
    export XDG_RUNTIME_DIR="$E2E_WORK/runtime"
    [ "${3:-}" = nodisplay ] || e2e_display "${3:-}"
}
E2E_LAUNCHER=()

# True when the game runs under Wine.
on_wine() { [ "${E2E_LAUNCHER[0]:-}" = wine ]; }

# skipped_on_wine WHAT: under Wine, says that WHAT is skipped and why (the rest of the words) and succeeds.
skipped_on_wine() {
    on_wine || return 1
    echo "skipped under Wine: $*"
}

# e2e_skip REASON: ends the script as skipped (the exit code ctest is told means so), saying why.
E2E_SKIPPED=77
e2e_skip() {
    echo "skipped: $*"
    exit $E2E_SKIPPED
}
e2e_skip_on_wine() { on_wine && e2e_skip "under Wine: $*"; }

# A Wine session of this script's own, bound to its display: Wine's desktop belongs to the display its session
# began on, and one game per session may run, so that scripts running side by side each need their own. The
# session's prefix holds a copy of the prepared prefix's registry; drive C is shared. Its first program starts the
# session's services, which takes a while: it is started here, before anything is timed.
e2e_wine_session() {
    local base=${WINEPREFIX:-$HOME/.wine}
    [ -f "$base/system.reg" ] || {
        echo "no prepared Wine prefix in $base (scripts/test-windows makes one)" >&2
        exit 1
    }
    E2E_WINE_SESSION=$E2E_WORK/wine
    mkdir -p "$E2E_WINE_SESSION" "$E2E_WORK/config/alsa"
    cp -a "$base"/*.reg "$base"/.update-timestamp "$base"/dosdevices "$E2E_WINE_SESSION"/
    ln -s "$(realpath "$base/drive_c")" "$E2E_WINE_SESSION/drive_c"
    export WINEPREFIX=$E2E_WINE_SESSION WINEDEBUG=${WINEDEBUG:--all} XDG_CONFIG_HOME=$E2E_WORK/config
    # Without a sound card, ALSA's null device lets DirectSound open and play into nothing.
    echo 'pcm.!default { type null }' >"$XDG_CONFIG_HOME/alsa/asoundrc"
    wineserver -p
    timeout 120 wine cmd /c exit >/dev/null 2>&1
}

# e2e_in FOLDER CMD...: runs a command in a folder (for e2e_start).
e2e_in() {
    cd "$1" || exit 1
    shift
    exec "$@"
}

# e2e_game FOLDER [OPTION...]: the game started in a folder, in the background; its process id in E2E_PID, its
# standard output in FOLDER.out and its standard error in FOLDER.err.
e2e_game() {
    local dir=$1
    shift
    e2e_start e2e_in "$dir" "${GAME_COMMAND[@]}" "$@" >"$dir.out" 2>"$dir.err"
}

# e2e_game_copy FOLDER [OPTION...]: the same with a copy of the program in the folder, started there: its own folder
# holds no other data set.
e2e_game_copy() {
    local dir=$1
    shift
    cp "$GAME" "$dir/" || exit 1
    e2e_start e2e_in "$dir" "${E2E_LAUNCHER[@]}" "./$GAME_FILE" "$@" >"$dir.out" 2>"$dir.err"
}

# e2e_run FOLDER [OPTION...]: the same, waited for (at most 120 s); its exit code in E2E_CODE.
e2e_run() {
    e2e_game "$@"
    wait_exit "$E2E_PID" 120
}

# program_path PATH: an absolute path as the program names it: under Wine, on the drive Z: that holds the root.
program_path() {
    if on_wine; then
        local path=${1//\//\\}
        echo "Z:$path"
    else
        echo "$1"
    fi
}

# said FILE: what the game wrote to a file of its output, with Windows' line ends made Unix ones.
said() { tr -d '\r' <"$1"; }

# Microseconds since the epoch.
e2e_now() { echo "${EPOCHREALTIME//[!0-9]/}"; }

# The bytes of a file as hex digits.
hex() { od -An -tx1 -v "$1" | tr -d ' \n'; }

# Microseconds from a number of seconds such as 2 or 0.25.
e2e_microseconds() {
    local whole=${1%.*} fraction=
    [ "$whole" != "$1" ] && fraction=${1#*.}
    fraction=${fraction}000000
    echo $((10#${whole:-0} * 1000000 + 10#${fraction:0:6}))
}

# wait_until SECONDS CMD...: runs the command until it succeeds; fails once the deadline has passed.
wait_until() {
    local deadline=$((${EPOCHREALTIME//[!0-9]/} + $(e2e_microseconds "$1")))
    shift
    until "$@" >/dev/null 2>&1; do
        [ "${EPOCHREALTIME//[!0-9]/}" -ge "$deadline" ] && return 1
        sleep 0.01
    done
}

# holds_for SECONDS CMD...: the command keeps succeeding for that long (a check that something does not happen).
holds_for() {
    local seconds=$1
    shift
    ! wait_until "$seconds" e2e_fails "$@"
}
e2e_fails() { ! "$@"; }

# wait_exit PID SECONDS: waits for a child process to end; its exit code in E2E_CODE (124 when it had to be killed).
wait_exit() {
    if wait_until "$2" e2e_ended "$1"; then
        wait "$1"
        E2E_CODE=$?
    else
        e2e_end "$1"
        E2E_CODE=124
    fi
    e2e_forget "$1"
}
e2e_ended() { ! kill -0 "$1" 2>/dev/null; }

# The game's window, mapped.
game_window() { xdotool search --onlyvisible --name '^Vollenbrak 3d$'; }
wait_window() { wait_until "${1:-20}" game_window; }
no_window() { ! xdotool search --name '^Vollenbrak 3d$' >/dev/null 2>&1; }

# hold KEY SECONDS: a key held down for a few frames (the game reads the keyboard once a frame).
hold() {
    xdotool keydown "$1"
    sleep "$2"
    xdotool keyup "$1"
}

# press KEY DOWN UP: a key held down, then left up, each for a few frames, so that the game sees both.
press() {
    hold "$1" "$2"
    sleep "$3"
}

# hold_until KEY SECONDS CMD...: a key held down until the command succeeds; fails at the deadline.
hold_until() {
    local key=$1 seconds=$2 status
    shift 2
    xdotool keydown "$key"
    wait_until "$seconds" "$@"
    status=$?
    xdotool keyup "$key"
    return $status
}

# picture NAME: the file of a picture taken with shot.
picture() { echo "$E2E_WORK/$1.ppm"; }

# shot NAME [QUESTION...]: a picture of the whole screen, kept as NAME (and as NAME.png in $E2E_KEEP when set);
# the questions about it (vbpicture's, with "-" for this picture) are answered in the same call.
shot() {
    local name=$1
    shift
    if [ -n "${E2E_KEEP:-}" ]; then
        "$VB_PICTURE" grab "$(picture "$name")" save - "$E2E_KEEP/$name.png" "$@"
    else
        "$VB_PICTURE" grab "$(picture "$name")" "$@"
    fi
}

# The title screen and only it shows the best score in white at the bottom: title_shows and title_gone take the
# picture NAME (or "screen").
HIGH_SCORE_LINE=640x40+0+440
title_white() { shot "${1:-screen}" count - $HIGH_SCORE_LINE 'r>0.9 && g>0.9 && b>0.9'; }
title_shows() { at_least "$(title_white "${1:-}")" 200; }
title_gone() { at_most "$(title_white "${1:-}")" 0; }

# Something is drawn on the screen.
title_lit() { above "$(shot screen mean - all)" 0.001; }

# changed_from NAME NEW: takes the picture NEW; true when it differs from the picture NAME.
changed_from() { at_least "$(shot "$2" changed "$(picture "$1")" - all)" 1; }

# frames_drawn N: the screen changed N times in a row, so the game drew at least N frames (the title's change
# every frame).
frames_drawn() {
    local k
    shot frame0 || return 1
    for ((k = 1; k <= $1; k++)); do
        wait_until 5 changed_from "frame$((k - 1))" "frame$k" || return 1
    done
}

# ask QUESTION...: vbpicture's answers about pictures already taken.
ask() { "$VB_PICTURE" "$@"; }

# e2e_data_copy FOLDER [FILE]: a fresh folder holding the data set, optionally without one of its files.
e2e_data_copy() {
    mkdir -p "$1"
    cp "$E2E_DATA"/*.wfm "$E2E_DATA"/*.wav "$1"/ || exit 1
    [ -n "${2:-}" ] && rm -f "$1/$2"
    return 0
}

# check DESCRIPTION CMD...: counts a failure unless the command succeeds.
check() {
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
    else
        echo "FAILED: $what"
        E2E_FAILURES=$((E2E_FAILURES + 1))
    fi
}
fail() {
    echo "FAILED: $*"
    E2E_FAILURES=$((E2E_FAILURES + 1))
}
at_least() { [ "$1" -ge "$2" ]; }
at_most() { [ "$1" -le "$2" ]; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
below() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

# e2e_result: the script's exit status from the checks.
e2e_result() {
    echo "$E2E_FAILURES failed"
    [ "$E2E_FAILURES" = 0 ]
}
