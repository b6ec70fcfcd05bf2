# A desktop for the Win32 tests, started and ended by the test itself: Xvfb (a free display chosen by the
# server), openbox, a wineserver over a private prefix, Wine's notepad and ZO_KEYS.EXE from a fresh
# program folder. Sourced by the test scripts; every process is ended by its pid.
#
# Needs: ZO_WIN_BIN (the Windows build's bin folder), ZO_PREFIX (the Wine prefix), ZO_WORK (a scratch
# folder of this test). Exit status 77 means "skipped": Wine or Xvfb cannot run on this machine.

set -uo pipefail

WINE64=/usr/lib/wine/wine64
export WINEPREFIX="$ZO_PREFIX" WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
passed=0
failed=0
pids=()
declare -A named_pids=()

skip() {
    echo "SKIP: $*"
    exit 77
}

note() { echo "  $*"; }

check() {  # check NAME COMMAND...: one named check
    local name=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
        echo "ok   $name"
    else
        failed=$((failed + 1))
        echo "FAIL $name"
        command -v import >/dev/null && import -window root "$ZO_WORK/fail-$failed.png" 2>/dev/null
        echo "     strip: $(probe strip | tr '\n' '|')  notepad: $(probe text Notepad | od -An -c | tr -s ' ' | head -c 300)"
    fi
}

# wait_until SECONDS COMMAND...: polls the command until it succeeds, within a bounded deadline.
wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

start() {  # start NAME COMMAND...: in the background, its pid kept
    local name=$1
    shift
    "$@" >>"$ZO_WORK/$name.log" 2>&1 &
    named_pids[$name]=$!
    pids+=($!)
}

end_pid() {
    local pid=$1
    kill "$pid" 2>/dev/null || return 0
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
}

# The processes Wine started for this test's private prefix (services.exe, winedevice.exe ...). One
# started while the server was being ended outlives it; the prefix is this build's own and the tests use it
# one at a time, so whatever runs with it was started here.
prefix_pids() {
    local p
    for p in /proc/[0-9]*; do
        { tr '\0' '\n' <"$p/cmdline"; } 2>/dev/null | head -1 | grep -qiE '\.exe$|/wine' || continue
        { tr '\0' '\n' <"$p/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$ZO_PREFIX" && echo "${p#/proc/}"
    done
}

teardown() {
    # Wine first, while its server is alive: it ends every process of the prefix, then itself.
    if [ -n "${named_pids[wineserver]:-}" ]; then
        WINEPREFIX="$ZO_PREFIX" wineserver -k 2>/dev/null || true
        for _ in $(seq 100); do kill -0 "${named_pids[wineserver]}" 2>/dev/null || break; sleep 0.1; done
    fi
    local i pid
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do end_pid "${pids[i]}"; done
    for pid in $(prefix_pids); do kill -9 "$pid" 2>/dev/null; done
}

# The server this test started runs, and the prefix names its folder (Debian's Wine keeps that folder
# under the server's TMPDIR: Wine's programs must run with the same TMPDIR to find it).
server_is_ours() {
    local pid=${named_pids[wineserver]:-} folder
    [ -n "$pid" ] && folder=$(readlink "/proc/$pid/cwd") || return 1
    [[ $folder == */"$(cat "$ZO_PREFIX/wineserver" 2>/dev/null)"/server-* ]]
}

finish() {
    check "the Wine server the test started is still the prefix's server" server_is_ours
    echo "$passed passed, $failed failed"
    ((failed == 0 && passed > 0))
}

# Wine's console ends lines with CR LF, so the texts read come back with LF line ends.
probe() { "$WINE64" "$ZO_WIN_BIN/zo_probe.exe" "$@" 2>/dev/null | tr -d '\r'; }

# The window of a Wine process, found by its WM_CLASS (the exe's name) and, optionally, its title.
x_window() {
    local w
    if [ $# -gt 1 ]; then
        for w in $(xdotool search --onlyvisible --name "^$2\$" 2>/dev/null); do
            if xprop -id "$w" WM_CLASS 2>/dev/null | grep -qF "\"$1\""; then
                echo "$w"
                return 0
            fi
        done
        return 1
    fi
    xdotool search --onlyvisible --classname "$1" 2>/dev/null | head -1
}

# Wine takes the foreground from a click, not from the X focus alone.
click_into() {  # click_into WINDOW X Y
    xdotool mousemove --window "$1" "$2" "$3" click 1
    sleep 0.3
}

# start_desktop LAYOUT: the X server, the keyboard layout, the window manager and the Wine server.
start_desktop() {
    command -v Xvfb >/dev/null || skip "Xvfb is not installed"
    command -v xdotool >/dev/null || skip "xdotool is not installed"
    [ -x "$WINE64" ] || skip "Wine (wine64) is not installed"
    mkdir -p "$ZO_WORK"
    trap teardown EXIT
    # A timeout's signal ends the test through its EXIT trap, so that nothing it started is left behind.
    trap 'exit 143' TERM INT HUP
    # The server of the last test that used the prefix is gone before ours starts: while it runs, ours would
    # give way to it (the lock is its) and this test would lose its server when that one ends.
    WINEPREFIX="$ZO_PREFIX" wineserver -k 2>/dev/null || true
    WINEPREFIX="$ZO_PREFIX" timeout 30 wineserver -w 2>/dev/null || true
    local fifo="$ZO_WORK/displayfd"
    rm -f "$fifo"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" >>"$ZO_WORK/xvfb.log" 2>&1 &
    pids+=($!)
    local display
    read -r -t 20 display <"$fifo" || skip "Xvfb did not start"
    export DISPLAY=":$display"
    setxkbmap "$1" || skip "setxkbmap cannot set the $1 layout"
    xset r off 2>/dev/null || true
    start openbox openbox
    # The server works in the prefix's folder, so that folder is there before it starts (a server started
    # without it ends at once, and a new prefix was then made by a server of Wine's own, which ends as soon
    # as its last program does, and all of Wine's own processes with it). No program of the test starts
    # before the server is up, or it starts one of its own.
    mkdir -p "$ZO_PREFIX"
    export ZO_WINE_TMPDIR="${TMPDIR-}"
    start wineserver wineserver -f -p 300
    if ! wait_until 20 server_is_ours; then
        echo "FAIL the Wine server did not start (see $ZO_WORK/wineserver.log)"
        exit 1
    fi
    if [ ! -d "$ZO_PREFIX/drive_c" ]; then
        note "making the Wine prefix $ZO_PREFIX"
        timeout 180 wineboot -i >>"$ZO_WORK/wineboot.log" 2>&1 || skip "wineboot cannot make a prefix here"
    fi
    wait_until 20 "$WINE64" cmd /c exit || skip "Wine cannot start programs here"
}

start_notepad() {
    notepad_window=  # a notepad that never came leaves the case's later checks failing, not the script
    start notepad "$WINE64" notepad
    # Wine's first window can take half a minute on two busy cores.
    wait_until 60 x_window notepad.exe || return 1
    notepad_window=$(x_window notepad.exe)
    # Clear of the program's frame, which the system puts at the top left.
    xdotool windowmove --sync "$notepad_window" 420 300 2>/dev/null
    xdotool windowsize --sync "$notepad_window" 800 600 2>/dev/null
}

# start_zo_keys: ZO_KEYS.EXE from the program folder $ZO_WORK/prog (made by make_program_folder).
start_zo_keys() {
    start zo_keys "$WINE64" "$ZO_WORK/prog/ZO_KEYS.EXE"
    wait_until 30 probe strip || return 1
    wait_until 30 x_window zo_keys.exe "ZO Keys" || return 1
    zo_window=$(x_window zo_keys.exe "ZO Keys")
}

make_program_folder() {
    rm -rf "$ZO_WORK/prog"
    mkdir -p "$ZO_WORK/prog"
    cp -r "$ZO_WIN_BIN/ZO_KEYS.EXE" "$ZO_WIN_BIN/ZO_HOOK.DLL" "$ZO_WIN_BIN/DEF" "$ZO_WIN_BIN/MACRO" "$ZO_WORK/prog/"
}

# A key with a modifier held, as a person presses it: the modifier down first and up last. (xdotool's
# "key shift+a" lets go of Shift before the a, and the program reads the modifiers at the release.)
with_held() {  # with_held MODIFIER KEY...
    local modifier=$1
    shift
    xdotool keydown "$modifier"
    sleep 0.1
    xdotool key --delay 60 "$@"
    sleep 0.1
    xdotool keyup "$modifier"
    sleep 0.1
}

# A click on the foot of a window (its client area, clear of its menu bar).
click_foot() {  # click_foot WINDOW
    xdotool windowactivate --sync "$1" 2>/dev/null
    local height
    height=$(xwininfo -id "$1" | awk '/Height:/ {print $2}')
    click_into "$1" 60 $((height - 6))
}

menu_open() { probe menu; }
zo_in_front() { [ "$(probe foreground | head -1)" = "$(probe caption)" ]; }

# Opens the ZO menu with Alt+Z as a user does: a click on the frame, Alt+Z once Wine has made the frame
# the foreground window (a busy machine may take a moment after the click), and the menu is open. On a
# busy machine the window manager may take the focus to a window of its own just after activating the
# frame, and the click then never reaches it (the frame gets no pointer event at all): the user clicks
# again.
open_zo_menu() {
    click_foot "$zo_window"
    if ! wait_until 3 zo_in_front; then
        note "the frame is not in front after a click on it: $(probe foreground | tr '\n' '|'); clicked again"
        click_foot "$zo_window"
        wait_until 10 zo_in_front || note "the frame is still not in front: $(probe foreground | tr '\n' '|')"
    fi
    with_held alt z
    wait_until 10 menu_open || note "no menu is shown after Alt+Z: $(probe foreground | tr '\n' '|')"
}

# The program ended by itself (after ZO > Close), within a bounded wait.
zo_keys_ended() { ! kill -0 "${named_pids[zo_keys]}" 2>/dev/null; }

# The text in notepad, read with WM_GETTEXT.
notepad_text() { probe text Notepad; }
notepad_is() { [ "$(notepad_text)" = "$1" ]; }
clear_notepad() { probe settext Notepad ""; }
strip_has() { probe strip | grep -qF -- "$1"; }
# The second line of the strip: the typed word.
typed_word_is() { [ "$(probe strip | sed -n 3p)" = "$1" ]; }
# probe_is EXPECTED PROBE-ARGS...: what the probe reads now is EXPECTED.
probe_is() {
    local expected=$1
    shift
    [ "$(probe "$@")" = "$expected" ]
}
