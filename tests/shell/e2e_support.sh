# Shared by the shell's end-to-end scripts (source it): a private X display, waits that poll with a deadline, the
# data set copied into fresh folders, and the count of failed checks. What is started here ends with the script.

E2E_WORK=$(mktemp -d /tmp/vbshell-e2e.XXXXXX)
E2E_PIDS=()  # background processes to end on exit
E2E_FAILURES=0

e2e_cleanup() {
    local pid
    for pid in "${E2E_PIDS[@]}"; do
        e2e_end "$pid"
    done
    rm -rf "$E2E_WORK"
}
trap e2e_cleanup EXIT

# e2e_start CMD...: runs a command in the background, ended on exit if still running; its process id in E2E_PID.
e2e_start() {
    "$@" &
    E2E_PID=$!
    E2E_PIDS+=("$E2E_PID")
}

# e2e_end PID: ends a child process, asking first and forcing it after 5 s.
e2e_end() {
    if kill "$1" 2>/dev/null; then
        wait_until 5 e2e_ended "$1" || kill -KILL "$1" 2>/dev/null
    fi
    wait "$1" 2>/dev/null
    e2e_forget "$1"
}

e2e_forget() {
    local i
    for i in "${!E2E_PIDS[@]}"; do
        [ "${E2E_PIDS[i]}" = "$1" ] && unset "E2E_PIDS[i]"
    done
    E2E_PIDS=("${E2E_PIDS[@]}")
}

e2e_ended() { ! kill -0 "$1" 2>/dev/null; }

# e2e_display: an X server of this script's own on the first free display number; exports DISPLAY, and the server's
# process id in E2E_XVFB.
e2e_display() {
    local number="$E2E_WORK/display-$RANDOM"
    e2e_start Xvfb -displayfd 3 -screen 0 640x480x24 -noreset -nolisten tcp 3>"$number" 2>"$number.log"
    E2E_XVFB=$E2E_PID
    if ! wait_until 20 grep -q . "$number"; then
        echo "the X server did not start:" >&2
        cat "$number.log" >&2
        exit 1
    fi
    export DISPLAY=":$(cat "$number")"
    unset XAUTHORITY
}

# Microseconds since the epoch.
e2e_now() { echo "${EPOCHREALTIME//[!0-9]/}"; }

# wait_until SECONDS CMD...: runs the command until it succeeds; fails once the deadline has passed.
wait_until() {
    local deadline=$(($(e2e_now) + $(awk -v s="$1" 'BEGIN { printf "%d", s * 1000000 }')))
    shift
    until "$@" >/dev/null 2>&1; do
        [ "$(e2e_now)" -ge "$deadline" ] && return 1
        sleep 0.01
    done
}

# holds_for SECONDS CMD...: the command keeps succeeding for that long.
holds_for() {
    local seconds=$1
    shift
    ! wait_until "$seconds" e2e_fails "$@"
}
e2e_fails() { ! "$@"; }

# wait_exit PID SECONDS: waits for a child process to end; its exit code in E2E_CODE (124 when it had to be ended).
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

# The game's window, mapped.
game_window() { xdotool search --onlyvisible --name '^Vollenbrak 3d$'; }
wait_window() { wait_until "${1:-20}" game_window; }

# hold KEY SECONDS: a key held down for a few frames (the game reads the keyboard once a frame).
hold() {
    xdotool keydown "$1"
    sleep "$2"
    xdotool keyup "$1"
}

# e2e_data_copy FOLDER: a fresh folder holding the data set of $E2E_DATA.
e2e_data_copy() {
    mkdir -p "$1"
    cp "$E2E_DATA"/*.wfm "$E2E_DATA"/*.wav "$1"/ || exit 1
}

# The bytes of a file as hex digits.
hex() { od -An -tx1 -v "$1" | tr -d ' \n'; }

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

# The script's result: 0 when every check passed.
e2e_result() {
    echo "== $E2E_FAILURES failure(s)"
    [ "$E2E_FAILURES" = 0 ]
}
