#!/bin/bash
# Every start-up that fails ends with exit code 1 and exactly one line on stderr saying what failed, on which file or
# device, and why. The real executable, in a fresh folder per case, on an X display of its own.
# Usage: startup_failures_e2e.sh <executable> <folder holding the data set> <installed data folder>
set -u
GAME=$(realpath "$1")
E2E_DATA=$(realpath "$2")
INSTALLED=$3
source "$(dirname "$0")/../support/e2e.sh"
e2e_display
export SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null
mkdir -m 0700 "$E2E_WORK/runtime"
export XDG_RUNTIME_DIR="$E2E_WORK/runtime"

# Glyph files made of glyphs without vertices or faces: 4 bytes each.
empty_glyphs() { local i; for ((i = 0; i < $1; i++)); do printf '\x00\x00\x00\x00'; done; }

# Each case prepares its folder (the working folder of the preparation) and names the line the game must print.
cases=(
    "a model is missing|rm tree1.wfm|cannot find the data set: tree1.wfm: not in the working folder, beside the program or in $INSTALLED"
    "a model ends inside itself|head -c 9 bike.wfm >cut && mv cut bike.wfm|cannot read model: bike.wfm: the file ends inside a model"
    "a model claims more vertices than it holds|printf '\xff\x7f\x00\x00\x80\x3f' >project.wfm|cannot read model: project.wfm: the file ends inside a model"
    "a model with a negative vertex count|printf '\xfe\xff\x00\x00' >project.wfm|cannot read model: project.wfm: a negative vertex count"
    "a model file that is empty|: >tree1.wfm|cannot read model: tree1.wfm: the file ends before a model"
    "a model that is a folder|rm tree1.wfm && mkdir tree1.wfm|cannot read model: tree1.wfm: Is a directory"
    "a model that cannot be opened|rm tree1.wfm && ln -s tree1.wfm tree1.wfm|cannot find the data set: tree1.wfm: not in the working folder, beside the program or in $INSTALLED"
    "a model that cannot be opened, its folder named|rm tree1.wfm && ln -s tree1.wfm tree1.wfm|cannot find the data set: tree1.wfm: Too many levels of symbolic links|--data ."
    "the glyph file is missing|rm alphabet.wfm|cannot find the data set: alphabet.wfm: not in the working folder, beside the program or in $INSTALLED"
    "the glyph file holds 12 glyphs|empty_glyphs 12 >alphabet.wfm|cannot read glyph file: alphabet.wfm: it holds 12 glyphs, 62 needed"
    "the glyph file is empty|: >alphabet.wfm|cannot read glyph file: alphabet.wfm: it holds 0 glyphs, 62 needed"
    "the glyph file ends inside glyph 13|{ empty_glyphs 12; printf '\x03\x00'; } >alphabet.wfm|cannot read glyph file: alphabet.wfm: glyph 13: the file ends inside a model"
    "a glyph with a negative face count|{ empty_glyphs 4; printf '\x00\x00\xff\xff'; } >alphabet.wfm|cannot read glyph file: alphabet.wfm: glyph 5: a negative face count"
    "the glyph file is a folder|rm alphabet.wfm && mkdir alphabet.wfm|cannot read glyph file: alphabet.wfm: Is a directory"
)

# run_case NAME EXPECTED FOLDER [ENV...]: starts the game in the folder and checks its end and its one line; the
# milliseconds it took in ELAPSED.
run_case() {
    local name=$1 expected=$2 dir=$3 began
    shift 3
    began=$(e2e_now)
    # The program runs from the case's folder, so that its own folder holds no other data set.
    cp "$GAME" "$dir/vollenbrak3d"
    e2e_start env "$@" sh -c 'cd "$1" && shift && exec ./vollenbrak3d "$@"' - "$dir" $OPTIONS 2>"$dir.err"
    wait_exit "$E2E_PID" 10
    ELAPSED=$((($(e2e_now) - began) / 1000))
    check "$name: exit code 1 (was $E2E_CODE)" [ "$E2E_CODE" = 1 ]
    check "$name: the one line on stderr" [ "$(cat "$dir.err")" = "vollenbrak3d: $expected" ]
    [ "$(cat "$dir.err")" = "vollenbrak3d: $expected" ] || sed 's/^/    stderr: /' "$dir.err"
}

n=0
for entry in "${cases[@]}"; do
    IFS='|' read -r name prepare expected OPTIONS <<<"$entry"
    dir="$E2E_WORK/case$((n++))"
    e2e_data_copy "$dir"
    (cd "$dir" && eval "$prepare") || { check "$name: prepared" false; continue; }
    run_case "$name" "$expected" "$dir"
done
OPTIONS=

echo "== no display to be seen on: the end comes within a second"
nowhere=900
while [ -e "/tmp/.X11-unix/X$nowhere" ] || [ -e "/tmp/.X$nowhere-lock" ]; do nowhere=$((nowhere + 1)); done
dir="$E2E_WORK/nodisplay"
e2e_data_copy "$dir"
run_case "DISPLAY is not set" "no display: DISPLAY is not set" "$dir" -u DISPLAY -u SDL_VIDEODRIVER
check "DISPLAY is not set: ended in $ELAPSED ms" [ "$ELAPSED" -lt 1000 ]
run_case "DISPLAY names no server" "no display: :$nowhere: cannot connect to it" "$dir" -u SDL_VIDEODRIVER \
    DISPLAY=":$nowhere"
check "DISPLAY names no server: ended in $ELAPSED ms" [ "$ELAPSED" -lt 1000 ]
run_case "the X11 driver asked for without a display" "no display: x11: the video driver cannot start" "$dir" \
    -u DISPLAY SDL_VIDEODRIVER=x11
check "no data file was written" [ ! -e "$dir/highscore.dat" ] && [ ! -e "$dir/settings.dat" ]

echo "== no folder for the single-instance claim that only this user can reach"
dir="$E2E_WORK/unclaimed"
e2e_data_copy "$dir"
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

echo "== a second start while the game runs"
first="$E2E_WORK/first"
e2e_data_copy "$first"
e2e_start sh -c 'cd "$1" && exec "$2"' - "$first" "$GAME" 2>/dev/null
running=$E2E_PID
if wait_window; then
    second="$E2E_WORK/second"
    e2e_data_copy "$second"
    run_case "a second start" "already running: brought the running game forward" "$second"
else
    check "the first game's window appeared" false
fi
e2e_end "$running"

e2e_result
