#!/bin/bash
# The game as a player on Linux has it. Installed with `cmake --install` into a staging folder: the command line
# answered without a display, the game started from / on an X server of its own, an easy game with F11 pressed, its
# settings saved per user and nothing written beside the data or in the working folder. A self-contained folder and
# a program started from elsewhere keep their saves beside the data; a save that fails says so on one line; -w gives
# a window whose picture follows its size.
# Usage: install_e2e.sh <build folder> <installed program> <installed data folder> <version>
set -u
build=$1
installedGame=$2
installedData=$3
version=$4

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

work=$(mktemp -d /tmp/vbinstall-e2e.XXXXXX)
chmod 755 "$work"
xserver=
cleanup() {
    kill $(jobs -p) 2>/dev/null
    [ -n "$xserver" ] && kill "$xserver" 2>/dev/null
    chmod -R u+w "$work" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

hex() { od -An -tx1 -v "$1" | tr -d ' \n'; }

# Polls a command every tenth of a second until it succeeds or the deadline in seconds passes.
within() {
    local seconds=$1
    shift
    local end=$((SECONDS + seconds))
    until "$@"; do
        [ $SECONDS -ge $end ] && return 1
        sleep 0.1
    done
}

echo "== installed into a staging folder"
DESTDIR="$work/stage" cmake --install "$build" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
game=$work/stage$installedGame
data=$work/stage$installedData
[ -x "$game" ] || fail "no program at $game"
for file in tree1.wfm project.wfm bike.wfm alphabet.wfm 1.wav 2.wav 3.wav 4.wav 5.wav 6.wav 7.wav; do
    [ -f "$data/$file" ] || fail "no $file in $data"
done
[ "$(ls "$data" | wc -l)" = 11 ] || fail "the data folder holds more than the data set: $(ls "$data")"
[ -x "$game" ] && [ -d "$data" ] || exit 1

echo "== the command line, without a display"
answer() {  # answer <arguments...>: sets rc, out and err
    env -u DISPLAY "$game" "$@" >"$work/out" 2>"$work/err"
    rc=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
}
answer -h
[ $rc = 0 ] || fail "-h: exit code $rc"
[ "$(head -1 <<<"$out")" = "Usage: vollenbrak3d [OPTION]..." ] || fail "-h: the usage is not on stdout: $out"
for option in "-h, --help" "-v, --version" "-w, --window" "-f, --fullscreen" "--data DIR"; do
    grep -qF -- "$option" <<<"$out" || fail "-h: the usage does not name $option"
done
[ -z "$err" ] || fail "-h: printed on stderr: $err"
answer --version
[ $rc = 0 ] && [ "$out" = "vollenbrak3d $version" ] && [ -z "$err" ] || fail "--version: $rc '$out' '$err'"
answer -v
[ $rc = 0 ] && [ "$out" = "vollenbrak3d $version" ] || fail "-v: $rc '$out'"
answer -w --bogus
[ $rc = 2 ] || fail "an unknown option: exit code $rc"
[ -z "$out" ] || fail "an unknown option: printed on stdout: $out"
[ "$(head -1 <<<"$err")" = "vollenbrak3d: unknown option: --bogus" ] || fail "an unknown option: $err"
[ "$(sed -n 2p <<<"$err")" = "Usage: vollenbrak3d [OPTION]..." ] || fail "an unknown option: no usage on stderr"
answer --data
[ $rc = 2 ] && [ "$(head -1 <<<"$err")" = "vollenbrak3d: missing argument: --data" ] ||
    fail "--data without a folder: $rc $err"
# Nothing beside the program and no installed data set: the failure names the installed data folder it looked in.
(cd / && env -u VOLLENBRAK3D_DATA -u DISPLAY "$game" >"$work/out" 2>"$work/err")
rc=$?
[ $rc = 1 ] || fail "no data set anywhere: exit code $rc"
expected="vollenbrak3d: cannot find the data set: tree1.wfm: not in the working folder, beside the program or in $installedData"
[ "$(cat "$work/err")" = "$expected" ] || fail "no data set anywhere: $(cat "$work/err")"
(cd / && VOLLENBRAK3D_DATA="$work/none" "$game" 2>"$work/err")
rc=$?
[ $rc = 1 ] && [ "$(cat "$work/err")" = "vollenbrak3d: cannot find the data set: $work/none/tree1.wfm: No such file or directory" ] ||
    fail "VOLLENBRAK3D_DATA naming no data set: $rc $(cat "$work/err")"

echo "== an X server of our own"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset -ac 3>"$work/display" 2>"$work/xvfb.log" &
xserver=$!
within 20 test -s "$work/display" || { fail "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=:$(head -1 "$work/display")
export SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null

# The player: an ordinary user. Run as root, the game runs as nobody, for whom the installed files are read-only as
# they are for any player; run as a user, the staged data folder is made read-only.
player=()
if [ "$(id -u)" = 0 ]; then
    player=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
fi
chmod a-w "$data"
user() {  # user <folder>: a folder of the player's own
    mkdir -p "$1"
    [ "$(id -u)" = 0 ] && chown 65534:65534 "$1"
    return 0
}

window_shown() { xdotool search --onlyvisible --name '^Vollenbrak 3d$' >/dev/null 2>&1; }
drawn() {
    local mean
    mean=$(import -window root -format '%[fx:mean]' info: 2>/dev/null)
    awk -v m="${mean:-0}" 'BEGIN { exit !(m > 0.001) }'
}
hold() { xdotool keydown "$1"; sleep 0.2; xdotool keyup "$1"; }
ended() { ! kill -0 "$1" 2>/dev/null; }

# play <working folder> <keys...> -- <program and arguments...>: starts the game there with the player's HOME and
# XDG_DATA_HOME, waits for the title, presses the keys in turn, and sets code to the exit code (124 on time-out).
play() {
    local folder=$1
    shift
    local keys=()
    while [ "$1" != -- ]; do
        keys+=("$1")
        shift
    done
    shift
    (cd "$folder" && exec env HOME="$home" XDG_DATA_HOME="$dataHome" "$@" 2>"$work/err") &
    local pid=$!
    if within 20 window_shown && within 20 drawn; then
        for key in "${keys[@]}"; do
            hold "$key"
        done
    else
        fail "no title screen"
    fi
    if within 20 ended $pid; then
        wait $pid
        code=$?
    else
        kill $pid
        wait $pid 2>/dev/null
        code=124
    fi
    window_shown && fail "the window outlived the game"
}

echo "== installed: started from /, an easy game, F11, F12; the settings saved per user"
user "$work/player"
home=$work/player/home
dataHome=$work/player/share/data  # made by the game, parents and all
user "$home"
touch "$work/before"
play / 9 F11 F12 -- "${player[@]}" env VOLLENBRAK3D_DATA="$work/none" "$game" --data "$data"
[ "$code" = 0 ] || fail "exit code $code, expected 0"
[ -s "$work/err" ] && fail "printed on stderr: $(cat "$work/err")"
saves=$dataHome/vollenbrak3d
[ "$(hex "$saves/settings.dat" 2>/dev/null)" = cdcc4c3e0000f041 ] ||
    fail "settings.dat in $saves holds '$(hex "$saves/settings.dat" 2>/dev/null)', expected 0.2 and 30 after F11"
[ "$(hex "$saves/highscore.dat" 2>/dev/null)" = 00000000 ] || fail "highscore.dat is not in $saves"
[ "$(ls "$saves" 2>/dev/null | wc -l)" = 2 ] || fail "the save folder holds $(ls "$saves")"
for folder in "$work/player/share" "$dataHome" "$saves"; do
    [ "$(stat -c %a "$folder" 2>/dev/null)" = 700 ] || fail "$folder has mode $(stat -c %a "$folder" 2>/dev/null)"
done
[ -e "$home/.local" ] && fail "the game wrote under HOME although XDG_DATA_HOME is set"
[ -z "$(find "$data" -newer "$work/before")" ] || fail "the data folder changed: $(find "$data" -newer "$work/before")"
[ -z "$(find / -maxdepth 1 -newer "$work/before" -type f)" ] ||
    fail "files appeared in /: $(find / -maxdepth 1 -newer "$work/before" -type f)"

echo "== installed: a save that fails says why on one line, and the game still ends normally"
dataHome=$work/player/file/data
user "$work/player/file"
touch "$work/player/file/data"
[ "$(id -u)" = 0 ] && chown 65534:65534 "$work/player/file/data"
play / F12 -- "${player[@]}" "$game" --data "$data"
[ "$code" = 0 ] || fail "exit code $code, expected 0"
expected="vollenbrak3d: cannot save: $dataHome/vollenbrak3d/highscore.dat: Not a directory"
[ "$(cat "$work/err")" = "$expected" ] || fail "stderr holds '$(cat "$work/err")', expected '$expected'"

echo "== a self-contained folder: its saves stay beside the data"
portable=$work/portable
mkdir "$portable"
cp "$build/run/vollenbrak3d" "$build/run/"*.wfm "$build/run/"*.wav "$portable/"
home=$work/home2
dataHome=$work/home2/data
mkdir -p "$home"
play "$portable" 9 F11 F12 -- ./vollenbrak3d
[ "$code" = 0 ] || fail "exit code $code, expected 0"
[ "$(hex "$portable/settings.dat" 2>/dev/null)" = cdcc4c3e0000f041 ] ||
    fail "settings.dat in the folder holds '$(hex "$portable/settings.dat" 2>/dev/null)'"
[ "$(hex "$portable/highscore.dat" 2>/dev/null)" = 00000000 ] || fail "highscore.dat is not in the folder"
[ -e "$dataHome" ] || [ -e "$home/.local" ] && fail "a self-contained game wrote into the user's folders"

echo "== -w: a 640x480 window; resized, the picture stays 4:3 inside it, with bars at the sides"
(cd "$portable" && exec env HOME="$home" XDG_DATA_HOME="$dataHome" ./vollenbrak3d -w) &
pid=$!
if within 20 window_shown; then
    id=$(xdotool search --onlyvisible --name '^Vollenbrak 3d$' | head -1)
    size=$(xwininfo -id "$id" | awk '/Width:|Height:/ { printf "%s ", $2 }')
    [ "$size" = "640 480 " ] || fail "the window is ${size}rather than 640 480"
    within 20 drawn || fail "no title screen"
    hold 9
    xdotool windowsize "$id" 900 400
    # A 900x400 window holds a 533x400 picture from x = 183: the lives at its left edge, the zone at its right.
    boxed() {
        import -window "$id" "$work/window.png" 2>/dev/null &&
            read -r w h x y < <(convert "$work/window.png" -threshold 10% -trim -format '%w %h %X %Y\n' info: | tr -d +) &&
            [ "$x" -ge 181 ] && [ $((x + w)) -le 718 ] && [ "$w" -ge 480 ] && [ "$y" -le 30 ] && [ $((y + h)) -le 400 ]
    }
    within 20 boxed || fail "the picture did not follow the window: lit area ${w:-?}x${h:-?} at ${x:-?},${y:-?}"
    hold F12
else
    fail "no window appeared"
fi
within 20 ended $pid || kill $pid
wait $pid
[ $? = 0 ] || fail "the windowed game did not end normally"

echo "== started from elsewhere: the data set and the saves beside the program"
beside=$work/beside
elsewhere=$work/elsewhere
mkdir "$beside" "$elsewhere"
cp "$portable/vollenbrak3d" "$portable/"*.wfm "$portable/"*.wav "$beside/"
play "$elsewhere" F12 -- "$beside/vollenbrak3d"
[ "$code" = 0 ] || fail "exit code $code, expected 0"
[ "$(stat -c %s "$beside/settings.dat" 2>/dev/null)" = 8 ] || fail "settings.dat is not beside the program"
[ -z "$(ls "$elsewhere")" ] || fail "the working folder got $(ls "$elsewhere")"
[ -e "$dataHome" ] || [ -e "$home/.local" ] && fail "the game wrote into the user's folders"

echo "== $failures failure(s)"
[ $failures = 0 ]
