#!/bin/bash
# Starts the Windows release game under Wine many times on a virtual X display, each time waits for its title,
# ends it with F12 and counts the runs that did not end cleanly: an exit code other than 0, or Wine's report of a
# crash on the standard error. Usage: bench/wine_exits.sh [RUNS] (50 unless given). Exit status 0 when none crashed.
# Each failed run's folder (its stderr, its data files) and the first run's title are kept in build-win32/wine-exits/.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/setup.sh"
source "$root/tests/support/e2e.sh"
runs=${1:-50}

vb_packages "${VB_PLAY_PACKAGES[@]}" && vb_windows_packages || exit 1
build=$root/build-win32
out=$build/wine-exits
rm -rf "$out"
mkdir -p "$out"
archive=$("$root/scripts/package-windows" 2>"$out/build.log" | tail -n 1)
[ -f "$archive" ] || {
    echo "no release archive: see $out/build.log" >&2
    exit 1
}
unzip -q "$archive" -d "$out/release" || exit 1
release=$(echo "$out"/release/vollenbrak3d-*-win32)

# A Wine of this script's own (prefix, server, sound configuration), so that no other Wine session's end can end
# one of these games. Its server stays up between the runs and ends with the script.
export WINEPREFIX=$build/wine-exits-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" XDG_CONFIG_HOME=$out/config
mkdir -p "$XDG_CONFIG_HOME/alsa"
# Without a sound card, ALSA's null device lets DirectSound open and play into nothing.
echo 'pcm.!default { type null }' >"$XDG_CONFIG_HOME/alsa/asoundrc"
e2e_display 640x480x24
trap 'wineserver -k 2>/dev/null; e2e_cleanup' EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    timeout 300 wineboot -i >/dev/null 2>&1 || {
        echo "wineboot failed" >&2
        exit 1
    }
fi
# A crash prints Wine's report and backtrace on the standard error instead of waiting in a dialog.
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
wineserver -p
timeout 120 wine cmd /c exit >/dev/null 2>&1

# What Wine prints when a program crashes: its own report and the debugger's backtrace. (A signal that ends Wine
# itself shows in the exit code.)
CRASH='Unhandled|starting debugger|Backtrace|page fault'
# The title screen: its bottom line shows the best score in white.
title_shows() { above "$(import -window root -crop 640x40+0+440 -format '%[fx:maxima]' info: 2>/dev/null)" 0.9; }

crashed=0
hung=0
untitled=0
for ((run = 1; run <= runs; run++)); do
    dir=$out/run$run
    cp -r "$release" "$dir"
    e2e_start bash -c 'cd "$1" && exec wine ./vollenbrak3d.exe >stdout.txt 2>stderr.txt' - "$dir"
    game=$E2E_PID
    if wait_until 60 game_window && wait_until 30 title_shows; then
        [ "$run" = 1 ] && import -window root "$out/title.png"
        hold F12 0.3
    else
        untitled=$((untitled + 1))
        echo "run $run: no title within 90 s"
    fi
    wait_exit "$game" 30
    if [ "$E2E_CODE" = 124 ]; then
        hung=$((hung + 1))
        echo "run $run: still running 30 s after F12"
    elif [ "$E2E_CODE" != 0 ] || grep -Eq "$CRASH" "$dir/stderr.txt"; then
        crashed=$((crashed + 1))
        echo "run $run: exit code $E2E_CODE; $(grep -Em 3 "$CRASH" "$dir/stderr.txt" | tr '\n' ' ')"
    else
        rm -rf "$dir"
    fi
done
echo "$runs runs: $crashed crashed, $hung did not end, $untitled showed no title"
[ "$crashed" = 0 ] && [ "$hung" = 0 ] && [ "$untitled" = 0 ]
