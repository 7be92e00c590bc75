#!/bin/bash
# The game as a player has it. The command line answered on the standard streams (on Linux without a display). A
# self-contained folder keeps its saves beside the data, its picture filling the wide screen's height between black
# bars; -w gives a 640x480 window whose picture follows its size; a program started from elsewhere keeps its data
# set and saves beside it. On Linux also installed with `cmake --install` into a staging folder: started from / on an
# X server of its own, an easy game with F11 pressed, its settings saved per user and nothing written beside the data
# or in the working folder; a save that fails says so on one line.
# Usage: install_e2e.sh <program> <run folder> <version> [<build folder> <installed program> <installed data folder>]
set -u
source "$(dirname "$0")/../support/e2e.sh"
e2e_setup "$1" "$2" 1280x720x24
version=$3
build=${4:-}
installedGame=${5:-}
installedData=${6:-}
work=$E2E_WORK
chmod 755 "$work"

# The player's own folders, which only an installed game may write to: HOME and XDG_DATA_HOME on Linux, the
# application data folder under Wine.
home=$work/home
dataHome=$work/home/data
mkdir -p "$home"
user_folders_untouched() {
    if on_wine; then
        [ -z "$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/Vollenbrak3d 2>/dev/null)" ]
    else
        [ ! -e "$dataHome" ] && [ ! -e "$home/.local" ]
    fi
}

# answer <arguments...>: the program's answer to a command line; sets rc, out and err. Linux answers without a display.
answer() {
    local undisplayed=(-u DISPLAY)
    on_wine && undisplayed=()
    env "${undisplayed[@]}" "${GAME_COMMAND[@]}" "$@" >"$work/out" 2>"$work/err"
    rc=$?
    out=$(said "$work/out")
    err=$(said "$work/err")
}

echo "== the command line"
answer -h
check "-h: exit code 0 (was $rc)" [ $rc = 0 ]
check "-h: the usage on stdout" [ "$(head -1 <<<"$out")" = "Usage: vollenbrak3d [OPTION]..." ]
for option in "-h, --help" "-v, --version" "-w, --window" "-f, --fullscreen" "--data DIR"; do
    check "-h: the usage names $option" grep -qF -- "$option" <<<"$out"
done
check "-h: nothing on stderr ($err)" [ -z "$err" ]
answer --version
check "--version: $rc '$out' '$err'" [ "$rc|$out|$err" = "0|vollenbrak3d $version|" ]
answer -v
check "-v: $rc '$out'" [ "$rc|$out" = "0|vollenbrak3d $version" ]
answer -w --bogus
check "an unknown option: exit code 2 (was $rc)" [ $rc = 2 ]
check "an unknown option: nothing on stdout ($out)" [ -z "$out" ]
check "an unknown option: its line ($(head -1 <<<"$err"))" \
    [ "$(head -1 <<<"$err")" = "vollenbrak3d: unknown option: --bogus" ]
check "an unknown option: the usage on stderr" [ "$(sed -n 2p <<<"$err")" = "Usage: vollenbrak3d [OPTION]..." ]
answer --data
check "--data without a folder: $rc $(head -1 <<<"$err")" \
    [ "$rc|$(head -1 <<<"$err")" = "2|vollenbrak3d: missing argument: --data" ]

# The wide screen shows the 4:3 picture at its full height, centred between black bars 160 pixels wide.
BARS="count - 160x720+0+0 r+g+b>0 count - 160x720+1120+0 r+g+b>0"
between_bars() {
    local left right
    read -r -d '' left right < <(shot "$1" $BARS)
    check "$1: black bars at the sides ($left and $right lit pixels)" [ "$left $right" = "0 0" ]
}

# play <working folder> <keys...> -- <program and arguments...>: starts the game there with the player's HOME and
# XDG_DATA_HOME, waits for the title, presses the keys in turn, F12, and sets code to the exit code (124 on
# time-out). The title and the last picture before F12 are checked for the bars.
play() {
    local folder=$1 keys=()
    shift
    while [ "$1" != -- ]; do
        keys+=("$1")
        shift
    done
    shift
    e2e_start e2e_in "$folder" env HOME="$home" XDG_DATA_HOME="$dataHome" "$@" 2>"$work/err"
    local pid=$E2E_PID
    if wait_window && wait_until 20 title_lit; then
        between_bars title
        for key in "${keys[@]}"; do
            hold "$key" 0.2
        done
        between_bars played
        hold_until F12 20 e2e_ended "$pid"
    else
        fail "no title screen"
    fi
    wait_exit "$pid" 20
    code=$E2E_CODE
    check "the window went with the game" no_window
}

echo "== a self-contained folder: an easy game, F11, F12; its saves stay beside the data"
portable=$work/portable
e2e_data_copy "$portable"
cp "$GAME" "$portable/"
play "$portable" 9 F11 -- "${E2E_LAUNCHER[@]}" "./$GAME_FILE"
check "exit code 0 (was $code)" [ "$code" = 0 ]
check "settings.dat in the folder holds 0.2 and 30 ($(hex "$portable/settings.dat" 2>/dev/null))" \
    [ "$(hex "$portable/settings.dat" 2>/dev/null)" = cdcc4c3e0000f041 ]
check "highscore.dat in the folder" [ "$(hex "$portable/highscore.dat" 2>/dev/null)" = 00000000 ]
check "a self-contained game wrote nothing into the user's folders" user_folders_untouched

echo "== -w: a 640x480 window; resized, the picture stays 4:3 inside it, with bars at the sides"
e2e_start e2e_in "$portable" env HOME="$home" XDG_DATA_HOME="$dataHome" "${E2E_LAUNCHER[@]}" "./$GAME_FILE" -w
pid=$E2E_PID
if wait_window; then
    id=$(game_window | head -1)
    size=$(xwininfo -id "$id" | awk '/Width:|Height:/ { printf "%s ", $2 }')
    check "the window is 640x480 ($size)" [ "$size" = "640 480 " ]
    check "the title screen draws" wait_until 20 title_lit
    # Without a window manager the keys go to the window under the pointer.
    eval "$(xdotool getwindowgeometry --shell "$id")"
    xdotool mousemove $((X + 320)) $((Y + 240))
    hold 9 0.2
    xdotool windowsize "$id" 900 400
    # A 900x400 window holds a 533x400 picture from x = 183: the lives at its left edge, the zone at its right.
    boxed() {
        import -window "$id" "$work/window.png" 2>/dev/null &&
            read -r w h x y < <(convert "$work/window.png" -threshold 10% -trim -format '%w %h %X %Y\n' info: | tr -d +) &&
            [ "$x" -ge 181 ] && [ $((x + w)) -le 718 ] && [ "$w" -ge 480 ] && [ "$y" -le 30 ] && [ $((y + h)) -le 400 ]
    }
    wait_until 20 boxed
    check "the picture follows the window: lit area ${w:-?}x${h:-?} at ${x:-?},${y:-?}" boxed
    eval "$(xdotool getwindowgeometry --shell "$id")"
    xdotool mousemove $((X + 450)) $((Y + 200))
    hold_until F12 20 e2e_ended "$pid"
else
    fail "no window appeared"
fi
wait_exit "$pid" 20
check "the windowed game ends with 0 (was $E2E_CODE)" [ "$E2E_CODE" = 0 ]

echo "== started from elsewhere: the data set and the saves beside the program"
beside=$work/beside
elsewhere=$work/elsewhere
mkdir "$elsewhere"
e2e_data_copy "$beside"
cp "$GAME" "$beside/"
play "$elsewhere" -- "${E2E_LAUNCHER[@]}" "$beside/$GAME_FILE"
check "exit code 0 (was $code)" [ "$code" = 0 ]
check "settings.dat beside the program" [ "$(stat -c %s "$beside/settings.dat" 2>/dev/null)" = 8 ]
check "nothing in the working folder ($(ls "$elsewhere"))" [ -z "$(ls "$elsewhere")" ]
check "nothing in the user's folders" user_folders_untouched

if [ -z "$build" ]; then
    echo "skipped: the installed game: this build has no installation (its game ships as a folder)"
    e2e_result
    exit
fi

echo "== installed into a staging folder"
DESTDIR="$work/stage" cmake --install "$build" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
game=$work/stage$installedGame
data=$work/stage$installedData
check "the program at $game" [ -x "$game" ]
for file in tree1.wfm project.wfm bike.wfm alphabet.wfm 1.wav 2.wav 3.wav 4.wav 5.wav 6.wav 7.wav; do
    check "$file in $data" [ -f "$data/$file" ]
done
check "the data folder holds the data set alone: $(ls "$data")" [ "$(ls "$data" | wc -l)" = 11 ]
[ -x "$game" ] && [ -d "$data" ] || exit 1

echo "== installed, without a display: no data set found"
# Nothing beside the program and no installed data set: the failure names the installed data folder it looked in.
(cd / && env -u VOLLENBRAK3D_DATA -u DISPLAY "$game" >"$work/out" 2>"$work/err")
rc=$?
check "no data set anywhere: exit code 1 (was $rc)" [ $rc = 1 ]
expected="vollenbrak3d: cannot find the data set: tree1.wfm: not in the working folder, beside the program or in $installedData"
check "no data set anywhere: $(cat "$work/err")" [ "$(cat "$work/err")" = "$expected" ]
(cd / && VOLLENBRAK3D_DATA="$work/none" "$game" 2>"$work/err")
rc=$?
check "VOLLENBRAK3D_DATA naming no data set: $rc $(cat "$work/err")" [ "$rc|$(cat "$work/err")" = \
    "1|vollenbrak3d: cannot find the data set: $work/none/tree1.wfm: No such file or directory" ]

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

echo "== installed: started from /, an easy game, F11, F12; the settings saved per user"
user "$work/player"
home=$work/player/home
dataHome=$work/player/share/data  # made by the game, parents and all
user "$home"
touch "$work/before"
play / 9 F11 -- "${player[@]}" env VOLLENBRAK3D_DATA="$work/none" "$game" --data "$data"
check "exit code 0 (was $code)" [ "$code" = 0 ]
check "nothing on stderr: $(cat "$work/err")" [ ! -s "$work/err" ]
saves=$dataHome/vollenbrak3d
check "settings.dat in $saves holds 0.2 and 30 after F11 ($(hex "$saves/settings.dat" 2>/dev/null))" \
    [ "$(hex "$saves/settings.dat" 2>/dev/null)" = cdcc4c3e0000f041 ]
check "highscore.dat in $saves" [ "$(hex "$saves/highscore.dat" 2>/dev/null)" = 00000000 ]
check "the save folder holds the two files: $(ls "$saves")" [ "$(ls "$saves" 2>/dev/null | wc -l)" = 2 ]
for folder in "$work/player/share" "$dataHome" "$saves"; do
    check "$folder has mode 700 ($(stat -c %a "$folder" 2>/dev/null))" [ "$(stat -c %a "$folder" 2>/dev/null)" = 700 ]
done
check "nothing under HOME when XDG_DATA_HOME is set" [ ! -e "$home/.local" ]
check "the data folder unchanged: $(find "$data" -newer "$work/before")" [ -z "$(find "$data" -newer "$work/before")" ]
check "no files in /: $(find / -maxdepth 1 -newer "$work/before" -type f)" \
    [ -z "$(find / -maxdepth 1 -newer "$work/before" -type f)" ]

echo "== installed: a save that fails says why on one line, and the game still ends normally"
dataHome=$work/player/file/data
user "$work/player/file"
touch "$work/player/file/data"
[ "$(id -u)" = 0 ] && chown 65534:65534 "$work/player/file/data"
play / -- "${player[@]}" "$game" --data "$data"
check "exit code 0 (was $code)" [ "$code" = 0 ]
expected="vollenbrak3d: cannot save: $dataHome/vollenbrak3d/highscore.dat: Not a directory"
check "the one line: $(cat "$work/err")" [ "$(cat "$work/err")" = "$expected" ]

e2e_result
