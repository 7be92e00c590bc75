#!/bin/bash
# The data files at the end of a game ended with F12: missing ones are written with their defaults, a short one is
# completed, a best score kept, an existing file replaced; a file that exists but cannot be read is kept as it is,
# and a save that fails is left as it was, each said in one line on stderr while the exit code stays 0; settings that
# are no numbers (NaN, infinities) are replaced by their defaults. The real program on an X server of its own.
# Usage: data_files_e2e.sh <program> <folder holding the data set>
set -u
source "$(dirname "$0")/../support/e2e.sh"
e2e_setup "$1" "$2"
chmod 0711 "$E2E_WORK" "$E2E_WORK/runtime"

# The superuser reads any file whatever its mode: a file it may not read is made for another user's game.
OTHER=
if [ "$(id -u)" = 0 ]; then
    if command -v setpriv >/dev/null; then
        OTHER=65534
    else
        echo "skipped: files that may not be read need setpriv to run the game as another user"
    fi
fi

# A folder opened as a file: Linux says what it is, Windows refuses access to it.
FOLDER_FAULT="Is a directory"
on_wine && FOLDER_FAULT="Permission denied"

# Each case prepares its folder, names the keys pressed in the game before F12, the line the game must print at the
# end, and what the files hold then. A case marked "other" runs as another user when the tests run as the superuser;
# one marked "links" makes symbolic links. Neither can be made for the Windows program under Wine.
cases=(
    "no data files: both written with their defaults|||||00000000|cdcccc3d0000a041"
    "kept values: a short settings file is completed, the best score kept||printf '\xd2\x04\x00\x00' >highscore.dat && printf '\x66\x66\x66\x3f' >settings.dat|||d2040000|6666663f0000a041"
    "the settings replaced: (0.3, 40) and F11 in a game make (0.4, 50)||printf '\x9a\x99\x99\x3e\x00\x00\x20\x42' >settings.dat|9 F11||00000000|cdcccc3e00004842"
    "the best score is a folder||mkdir highscore.dat||not saving: highscore.dat: it could not be read at start-up: $FOLDER_FAULT|not a file|cdcccc3d0000a041"
    "the settings may not be read|other|printf '\x66\x66\x66\x3f\x00\x00\x0c\x42' >settings.dat && chmod 000 settings.dat||not saving: settings.dat: it could not be read at start-up: Permission denied|00000000|6666663f00000c42"
    "the best score is a link to itself|links|ln -s highscore.dat highscore.dat||not saving: highscore.dat: it could not be read at start-up: Too many levels of symbolic links|a link|cdcccc3d0000a041"
    "the settings cannot be saved||printf '\x66\x66\x66\x3f' >settings.dat && mkdir settings.dat.tmp||cannot save: settings.dat: $FOLDER_FAULT|00000000|6666663f"
    "missing and short files, as before||printf '\xd2\x04' >highscore.dat|||00000000|cdcccc3d0000a041"
    "settings that are no numbers take their defaults||printf '\x00\x00\xc0\xff\x00\x00\x80\x7f' >settings.dat|||00000000|cdcccc3d0000a041"
)

# What a data file holds, as the checks name it.
holds() {
    if [ -L "$1" ]; then
        echo "a link"
    elif [ -d "$1" ]; then
        echo "not a file"
    else
        hex "$1"
    fi
}


n=0
for entry in "${cases[@]}"; do
    IFS='|' read -r name who prepare keys expected highscore settings <<<"$entry"
    case $who in
    other) skipped_on_wine "$name: other users and file modes" && continue ;;
    links) skipped_on_wine "$name: symbolic links" && continue ;;
    esac
    echo "== $name"
    dir="$E2E_WORK/case$((n++))"
    e2e_data_copy "$dir"
    (cd "$dir" && eval "$prepare") || { check "$name: prepared" false; continue; }
    if [ "$who" = other ] && [ -n "$OTHER" ]; then
        # A copy of the program in the folder: another user may not reach the build folder.
        cp "$GAME" "$dir/"
        chown -R "$OTHER:$OTHER" "$dir"
        mkdir -m 0700 "$E2E_WORK/runtime/$n" && chown "$OTHER" "$E2E_WORK/runtime/$n"
        e2e_start setpriv --reuid="$OTHER" --regid="$OTHER" --clear-groups env HOME="$dir" \
            XDG_RUNTIME_DIR="$E2E_WORK/runtime/$n" sh -c 'cd "$1" && exec "./$2"' - "$dir" "$GAME_FILE" 2>"$dir.err"
    else
        mkdir -m 0700 "$E2E_WORK/runtime/$n"
        XDG_RUNTIME_DIR="$E2E_WORK/runtime/$n" e2e_game "$dir"
    fi
    game=$E2E_PID
    if wait_window; then
        check "$name: the title screen draws" wait_until 10 title_lit
        for key in $keys; do
            press "$key" 0.3 0.3
        done
        hold_until F12 10 e2e_ended "$game"
    else
        check "$name: the window appeared" false
    fi
    wait_exit "$game" 10
    check "$name: exit code 0 (was $E2E_CODE)" [ "$E2E_CODE" = 0 ]
    check "$name: no window left" no_window
    check "$name: no temporary file left" [ -z "$(cd "$dir" && ls *.tmp 2>/dev/null)" ]
    if [ -n "$expected" ]; then
        check "$name: the one line on stderr" [ "$(said "$dir.err")" = "vollenbrak3d: $expected" ]
    else
        check "$name: nothing on stderr" [ ! -s "$dir.err" ]
    fi
    [ -s "$dir.err" ] && sed 's/^/    stderr: /' "$dir.err"
    check "$name: highscore.dat holds $highscore ($(holds "$dir/highscore.dat"))" \
        [ "$(holds "$dir/highscore.dat")" = "$highscore" ]
    check "$name: settings.dat holds $settings ($(holds "$dir/settings.dat"))" \
        [ "$(holds "$dir/settings.dat")" = "$settings" ]
done

e2e_result
