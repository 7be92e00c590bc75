#!/bin/bash
# Every start-up that fails ends with exit code 1 and exactly one line on stderr saying what failed, on which file or
# device, and why, without a window and without touching the data files. A second start while the game runs, and two
# starts at the same moment, leave one game running. The real program, in a fresh folder per case, on an X display of
# its own.
# Usage: startup_failures_e2e.sh <program> <folder holding the data set> [installed data folder]
set -u
source "$(dirname "$0")/../support/e2e.sh"
e2e_setup "$1" "$2"
INSTALLED=${3:-}
if [ -n "$INSTALLED" ]; then
    NOT_FOUND="not in the working folder, beside the program or in $INSTALLED"
else
    NOT_FOUND="not in the working folder nor beside the program"
fi

# A folder in the place of a data file: the Linux program opens it and fails to read it; the Windows program finds no
# file of that name. folder_in_place FILE KIND: the line for it.
folder_in_place() {
    if on_wine; then
        echo "cannot find the data set: $1: $NOT_FOUND"
    else
        echo "cannot read $2: $1: Is a directory"
    fi
}

# Glyph files made of glyphs without vertices or faces: 4 bytes each.
empty_glyphs() { local i; for ((i = 0; i < $1; i++)); do printf '\x00\x00\x00\x00'; done; }

# Each case prepares its folder (the working folder of the preparation) and names the line the game must print. Cases
# marked "links" make symbolic links, which Windows programs do not follow as Linux ones do.
cases=(
    "a model is missing||rm tree1.wfm|cannot find the data set: tree1.wfm: $NOT_FOUND"
    "a model ends inside itself||head -c 9 bike.wfm >cut && mv cut bike.wfm|cannot read model: bike.wfm: the file ends inside a model"
    "a model claims more vertices than it holds||printf '\xff\x7f\x00\x00\x80\x3f' >project.wfm|cannot read model: project.wfm: the file ends inside a model"
    "a model with a negative vertex count||printf '\xfe\xff\x00\x00' >project.wfm|cannot read model: project.wfm: a negative vertex count"
    "a model file that is empty||: >tree1.wfm|cannot read model: tree1.wfm: the file ends before a model"
    "a model that is a folder||rm tree1.wfm && mkdir tree1.wfm|$(folder_in_place tree1.wfm model)"
    "a model that cannot be opened|links|rm tree1.wfm && ln -s tree1.wfm tree1.wfm|cannot find the data set: tree1.wfm: $NOT_FOUND"
    "a model that cannot be opened, its folder named|links|rm tree1.wfm && ln -s tree1.wfm tree1.wfm|cannot find the data set: tree1.wfm: Too many levels of symbolic links|--data ."
    "the glyph file is missing||rm alphabet.wfm|cannot find the data set: alphabet.wfm: $NOT_FOUND"
    "the glyph file holds 12 glyphs||empty_glyphs 12 >alphabet.wfm|cannot read glyph file: alphabet.wfm: it holds 12 glyphs, 62 needed"
    "the glyph file is empty||: >alphabet.wfm|cannot read glyph file: alphabet.wfm: it holds 0 glyphs, 62 needed"
    "the glyph file ends inside glyph 13||{ empty_glyphs 12; printf '\x03\x00'; } >alphabet.wfm|cannot read glyph file: alphabet.wfm: glyph 13: the file ends inside a model"
    "a glyph with a negative face count||{ empty_glyphs 4; printf '\x00\x00\xff\xff'; } >alphabet.wfm|cannot read glyph file: alphabet.wfm: glyph 5: a negative face count"
    "the glyph file is a folder||rm alphabet.wfm && mkdir alphabet.wfm|$(folder_in_place alphabet.wfm "glyph file")"
)


# run_case NAME EXPECTED FOLDER [ENV...]: starts the game (a copy of the program, so that its own folder holds no
# other data set) in the folder with OPTIONS, and checks its end, its one line and, unless a game runs, that no window
# appeared; the milliseconds it took in ELAPSED.
run_case() {
    local name=$1 expected=$2 dir=$3 began watcher watch=
    shift 3
    no_window && watch=1
    began=$(e2e_now)
    rm -f "$E2E_WORK/window-seen"
    e2e_start env "$@" sh -c 'cd "$1" && shift && exec "$@"' - "$dir" "${E2E_LAUNCHER[@]}" "./$GAME_FILE" $OPTIONS \
        >"$dir.out" 2>"$dir.err"
    local pid=$E2E_PID
    # Watch for a window as long as the process lives.
    (while [ -n "$watch" ] && kill -0 "$pid" 2>/dev/null; do
        no_window || { touch "$E2E_WORK/window-seen"; break; }
    done) &
    watcher=$!
    wait_exit "$pid" 20
    ELAPSED=$((($(e2e_now) - began) / 1000))
    wait "$watcher"
    check "$name: exit code 1 (was $E2E_CODE)" [ "$E2E_CODE" = 1 ]
    check "$name: the one line on stderr" [ "$(said "$dir.err")" = "vollenbrak3d: $expected" ]
    [ "$(said "$dir.err")" = "vollenbrak3d: $expected" ] || sed 's/^/    stderr: /' "$dir.err"
    [ -n "$watch" ] && check "$name: no window appeared" [ ! -e "$E2E_WORK/window-seen" ]
}

# A best score and settings of the player's own, which a failed start must leave as they are.
own_files() {
    printf '\x07\x00\x00\x00' >"$1/highscore.dat"
    printf '\x01\x02\x03' >"$1/settings.dat"
}
files_untouched() {
    check "$1: the data files untouched" [ "$(hex "$2/highscore.dat") $(hex "$2/settings.dat")" = "07000000 010203" ]
    check "$1: nothing else written" [ -z "$(cd "$2" && ls *.tmp 2>/dev/null)" ]
}

n=0
for entry in "${cases[@]}"; do
    IFS='|' read -r name needs prepare expected OPTIONS <<<"$entry"
    [ "$needs" = links ] && skipped_on_wine "$name: symbolic links" && continue
    dir="$E2E_WORK/case$((n++))"
    e2e_data_copy "$dir"
    own_files "$dir"
    (cd "$dir" && eval "$prepare") || { check "$name: prepared" false; continue; }
    cp "$GAME" "$dir/"
    run_case "$name" "$expected" "$dir"
    files_untouched "$name" "$dir"
done
OPTIONS=

if ! skipped_on_wine "a display that cannot be had: the Windows program draws on Wine's desktop"; then
    echo "== no display to be seen on: the end comes within a second"
    nowhere=900
    while [ -e "/tmp/.X11-unix/X$nowhere" ] || [ -e "/tmp/.X$nowhere-lock" ]; do nowhere=$((nowhere + 1)); done
    dir="$E2E_WORK/nodisplay"
    e2e_data_copy "$dir"
    cp "$GAME" "$dir/"
    run_case "DISPLAY is not set" "no display: DISPLAY is not set" "$dir" -u DISPLAY -u SDL_VIDEODRIVER
    check "DISPLAY is not set: ended in $ELAPSED ms" [ "$ELAPSED" -lt 1000 ]
    run_case "DISPLAY names no server" "no display: :$nowhere: cannot connect to it" "$dir" -u SDL_VIDEODRIVER \
        DISPLAY=":$nowhere"
    check "DISPLAY names no server: ended in $ELAPSED ms" [ "$ELAPSED" -lt 1000 ]
    run_case "the X11 driver asked for without a display" "no display: x11: the video driver cannot start" "$dir" \
        -u DISPLAY SDL_VIDEODRIVER=x11
    check "no data file was written" [ -z "$(cd "$dir" && ls *.dat 2>/dev/null)" ]
fi

if ! skipped_on_wine "the claim's folder: the Windows program claims its single instance in the user's session"; then
    echo "== no folder for the single-instance claim that only this user can reach"
    dir="$E2E_WORK/unclaimed"
    e2e_data_copy "$dir"
    cp "$GAME" "$dir/"
    mkdir -m 0700 "$E2E_WORK/elsewhere"
    mkdir "$E2E_WORK/tmp"
    ln -s "$E2E_WORK/elsewhere" "$E2E_WORK/tmp/vollenbrak3d-$(id -u)"
    run_case "the claim's folder is a link" \
        "cannot claim the single instance: $E2E_WORK/tmp/vollenbrak3d-$(id -u): it is a symbolic link" "$dir" \
        -u XDG_RUNTIME_DIR TMPDIR="$E2E_WORK/tmp"
    check "the claim's folder is a link: nothing made in the folder it points to" [ -z "$(ls -A "$E2E_WORK/elsewhere")" ]
    long="$E2E_WORK/a-temporary-folder-whose-name-leaves-no-room-for-the-socket-of-the-claim"
    mkdir "$long"
    # The socket is named by the display and by the game's window class and title, hashed.
    socket="$long/vollenbrak3d-$(id -u)/vollenbrak3d-${DISPLAY/:/%3A}-29e529a296d7e355.sock"
    run_case "the claim's socket would not fit a socket's path" \
        "cannot claim the single instance: $socket: the path is too long for a local socket" \
        "$dir" -u XDG_RUNTIME_DIR TMPDIR="$long"
fi

# F12 held until the game has ended (or for at most 10 s); its exit code in E2E_CODE.
quit_with_f12() {
    hold_until F12 10 e2e_ended "$1"
    wait_exit "$1" 10
}
windows() { game_window | wc -l; }

echo "== a second start while the game runs: it ends with its line and writes nothing; the first goes on"
first="$E2E_WORK/first"
e2e_data_copy "$first"
e2e_game "$first"
running=$E2E_PID
if wait_window; then
    second="$E2E_WORK/second"
    e2e_data_copy "$second"
    own_files "$second"
    cp "$GAME" "$second/"
    run_case "a second start" "already running: brought the running game forward" "$second"
    files_untouched "a second start" "$second"
    check "a second start: the first game wrote no data file meanwhile" [ -z "$(cd "$first" && ls *.dat 2>/dev/null)" ]
    check "a second start: the first game goes on" kill -0 "$running"
    check "a second start: one game window" [ "$(windows)" = 1 ]
    size=$(xwininfo -id "$(game_window | head -n 1)" | awk '/Width|Height/ { printf "%s ", $2 }')
    check "a second start: the first window keeps its size ($size)" [ "$size" = "640 480 " ]
else
    check "the first game's window appeared" false
fi
quit_with_f12 "$running"
check "a second start: the first game ends with 0 (was $E2E_CODE)" [ "$E2E_CODE" = 0 ]
check "a second start: the first game saved" [ "$(stat -c %s "$first/highscore.dat" 2>/dev/null)" = 4 ]

echo "== two starts at the same moment: one game, and the other start ends with 1"
dir="$E2E_WORK/twice"
e2e_data_copy "$dir"
e2e_game "$dir"
one=$E2E_PID
e2e_game "$dir"
other=$E2E_PID
if wait_window; then
    # Whichever start lost ends by itself; the other runs the game.
    either_ended() { e2e_ended "$one" || e2e_ended "$other"; }
    wait_until 30 either_ended
    if e2e_ended "$one"; then lost=$one game=$other; else lost=$other game=$one; fi
    wait_exit "$lost" 5
    check "two starts: one ends with 1 (was $E2E_CODE)" [ "$E2E_CODE" = 1 ]
    check "two starts: one game window" [ "$(windows)" = 1 ]
    quit_with_f12 "$game"
    check "two starts: the game ends with 0 (was $E2E_CODE)" [ "$E2E_CODE" = 0 ]
else
    check "two starts: a window appeared" false
fi

e2e_result
