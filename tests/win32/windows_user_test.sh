#!/usr/bin/env bash
# windows_user_test.sh SCENARIO: ZO_KEYS.EXE under Wine as a Windows user keeps it: one-instance,
# session-end, unicode-folder, status-line, tray. Prints one line per check and "N passed, N failed";
# exit 0 when all passed, 77 when Wine or Xvfb cannot run here. installer needs ZO_INSTALLER (the setup
# program the Windows build made).
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=wine_session.sh
source "$here/wine_session.sh"

scenario=${1:?usage: windows_user_test.sh one-instance|session-end|unicode-folder|status-line|tray|installer}
gone() { ! "$@"; }
# Read whole before grep: grep -q ends at the first match, and the probe's broken pipe would then fail
# the pipeline (pipefail).
chrome_has() {
    local text
    text=$(probe chrome) && grep -qF -- "$1" <<<"$text"
}
frames_are() { [ "$(probe frames)" = "$1" ]; }
ini_in() { tr -d '\r' <"$1/_zo_keys.ini"; }
# How many ZO_KEYS.EXE processes of this prefix run.
zo_keys_processes() {
    local p n=0
    for p in $(prefix_pids 2>/dev/null); do
        { tr '\0' '\n' <"/proc/$p/cmdline"; } 2>/dev/null | grep -qi 'ZO_KEYS.EXE' && n=$((n + 1))
    done
    echo "$n"
}
# Once the frame just started is on the screen (it takes the foreground when it appears), a click gives
# notepad the keyboard.
focus_notepad() {
    wait_until 30 x_window zo_keys.exe "ZO Keys"
    zo_window=$(x_window zo_keys.exe "ZO Keys")
    click_into "$notepad_window" 200 200
    wait_until 5 active_is "$notepad_window" || click_into "$notepad_window" 200 200
}
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }

write_definitions() {  # write_definitions FOLDER LINE...
    local folder=$1
    shift
    printf '%s\r\n' "$@" | iconv -f UTF-8 -t CP1252 >"$folder/DEF/test.kdf"
    printf '[DEFINITION]\r\nFNAME1=TEST,test.kdf\r\nCURRENT=1\r\n' >"$folder/_zo_keys.ini"
}

one_instance() {
    start_desktop us
    make_program_folder
    write_definitions "$ZO_WORK/prog" "hw=Hello World"
    check "notepad starts" start_notepad
    check "ZO_KEYS.EXE starts" start_zo_keys
    # Minimised and behind notepad: the second start must bring it back.
    xdotool windowminimize --sync "$zo_window" 2>/dev/null
    click_into "$notepad_window" 200 200
    "$WINE64" "$ZO_WORK/prog/ZO_KEYS.EXE" >>"$ZO_WORK/second.log" 2>&1 &
    local second=$!
    pids+=("$second")
    check "a second start ends by itself" wait_until 15 gone kill -0 "$second"
    check "one frame is left" frames_are 1
    check "one ZO_KEYS.EXE runs" [ "$(zo_keys_processes)" = 1 ]
    # The window manager may keep the keyboard focus where the user works (openbox does): the frame is
    # shown again and raised, and the user's next click takes it.
    check "the running frame is shown again" wait_until 5 viewable "$zo_window"
    click_into "$notepad_window" 200 200
    xdotool type --delay 60 "hw "
    check "the running program still expands in notepad" wait_until 10 notepad_is "Hello World"
}

session_end() {
    start_desktop us
    make_program_folder
    write_definitions "$ZO_WORK/prog" "hw=Hello World"
    printf '[DEFINITION]\r\nFNAME1=TEST,test.kdf\r\nFNAME2=TWO,test.kdf\r\nCURRENT=1\r\n' >"$ZO_WORK/prog/_zo_keys.ini"
    check "ZO_KEYS.EXE starts" start_zo_keys
    open_zo_menu
    xdotool key Down Return
    check "DEF File 2 is chosen" wait_until 10 chrome_has "DEF TWO"
    # What the system does at logoff: every top-level window is asked, then told that the session ends.
    timeout 60 "$WINE64" wineboot --end-session >>"$ZO_WORK/wineboot.log" 2>&1
    check "the session's end leaves the INI written with the choice" \
        wait_until 15 bash -c "tr -d '\\r' <'$ZO_WORK/prog/_zo_keys.ini' | grep -qxF CURRENT=2"
    check "and every key of the settings" bash -c "tr -d '\\r' <'$ZO_WORK/prog/_zo_keys.ini' | grep -qx 'PATH=.*'"
}

unicode_folder() {
    start_desktop us
    local folder="$ZO_WORK/Łukasz Документы/ZO"
    rm -rf "$ZO_WORK/Łukasz Документы"
    mkdir -p "$folder"
    cp -r "$ZO_WIN_BIN/ZO_KEYS.EXE" "$ZO_WIN_BIN/ZO_HOOK.DLL" "$ZO_WIN_BIN/DEF" "$ZO_WIN_BIN/MACRO" "$folder/"
    write_definitions "$folder" "cf=café"
    printf 'FNAME2=GONE,gone.kdf\r\n' >>"$folder/_zo_keys.ini"
    check "notepad starts" start_notepad
    start zo_keys "$WINE64" "$folder/ZO_KEYS.EXE"
    check "ZO_KEYS.EXE starts from the folder" wait_until 30 probe strip
    check "its definitions load (no FILE ERROR)" wait_until 10 chrome_has "DEF TEST (test.kdf)"
    check "no box stands open" gone x_window zo_keys.exe "FILE ERROR"
    focus_notepad
    xdotool type --delay 60 "cf "
    check "an abbreviation expands" wait_until 10 notepad_is "café"
    open_zo_menu
    xdotool key c
    check "ZO > Close ends the program" wait_until 15 zo_keys_ended
    local path
    path=$(ini_in "$folder" | sed -n 's/^PATH=//p')
    note "PATH=$path"
    check "the INI's PATH is plain letters, as any reader of the old code page reads it" \
        bash -c "printf '%s' '$path' | LC_ALL=C grep -qvP '[^\\x20-\\x7e]' && [ -n '$path' ]"
    check "the INI's PATH names the folder with backslashes" bash -c "[[ '$path' == Z:\\\\* && '$path' == *\\\\ ]]"
    start zo_keys "$WINE64" "$folder/ZO_KEYS.EXE"
    check "a second run reads that PATH and loads the definitions" wait_until 30 chrome_has "DEF TEST (test.kdf)"
    focus_notepad
    clear_notepad
    xdotool type --delay 60 "cf "
    check "and expands" wait_until 10 notepad_is "café"
    open_zo_menu
    xdotool key Down Return
    check "a missing file's FILE ERROR box names it with the folder's letters and backslashes" \
        wait_until 10 probe_is "Z:${ZO_WORK//\//\\}\\Łukasz Документы\\ZO\\DEF\\gone.kdf" item "FILE ERROR" 65535
    note "box: $(probe item 'FILE ERROR' 65535)"
    xdotool windowactivate --sync "$(x_window zo_keys.exe 'FILE ERROR')" 2>/dev/null
    xdotool key Return
    wait_until 10 gone probe exists "FILE ERROR"
    click_into "$notepad_window" 200 200
    with_held shift F11
    xdotool type --delay 60 "a"
    with_held shift F11
    open_zo_menu
    xdotool key s
    check "the View dialog names the macro F11 plays with the folder's letters" \
        wait_until 10 probe_is "Z:${ZO_WORK//\//\\}\\Łukasz Документы\\ZO\\MACRO\\_ZO_KNEW.KMA" item View 1003
    note "view: $(probe item View 1003)"
}

status_line() {
    start_desktop us
    make_program_folder
    cp "$ZO_WIN_BIN/zo_keys.md" "$ZO_WORK/prog/"
    write_definitions "$ZO_WORK/prog" "hw=Hello World" "bad=x[NOPE]y"
    check "notepad starts" start_notepad
    check "ZO_KEYS.EXE starts" start_zo_keys
    check "the frame shows the current DEF file" chrome_has "DEF TEST (test.kdf)"
    check "what F11 plays" chrome_has "F11 plays"
    check "the last status" chrome_has "Status: Everything OK"
    import -window "$zo_window" "$ZO_WORK/frame-ok.png" 2>/dev/null
    check "no red in the frame while all is well" [ "$(red_pixels "$ZO_WORK/frame-ok.png")" -lt 5 ]
    click_into "$notepad_window" 200 200
    xdotool type --delay 60 "bad "
    check "an error shows as such, with its detail" wait_until 10 chrome_has "Error: "
    note "$(probe chrome | tr '\n' '|')"
    sleep 0.5
    import -window "$zo_window" "$ZO_WORK/frame-error.png" 2>/dev/null
    check "the status line is red after the error (screenshot)" [ "$(red_pixels "$ZO_WORK/frame-error.png")" -ge 5 ]
    open_zo_menu
    xdotool key s
    # The View dialog is open: close it, then Sleep from the menu.
    wait_until 10 probe exists View && xdotool windowactivate --sync "$(x_window zo_keys.exe View)" 2>/dev/null
    xdotool key Escape
    wait_until 10 gone probe exists View
    open_zo_menu
    xdotool key Down Down Down Down Down Return
    check "Sleep shows (asleep) in the caption" wait_until 10 caption_is "ZO Keys (asleep)"
    import -window "$zo_window" "$ZO_WORK/frame-asleep.png" 2>/dev/null
    click_foot "$zo_window"
    with_held alt h
    check "Help opens the manual (in notepad, which nothing else opens .md files with here)" \
        wait_until 15 manual_shown
    check "the manual has its Windows paragraphs" wait_until 10 manual_has "## On Windows"
    import -window root "$ZO_WORK/help.png" 2>/dev/null
}

manual_window() {
    local w
    for w in $(xdotool search --onlyvisible --classname notepad.exe 2>/dev/null); do
        xdotool getwindowname "$w" 2>/dev/null | grep -qi 'zo_keys' && echo "$w" && return 0
    done
    return 1
}
manual_shown() { manual_window >/dev/null; }
manual_has() {
    local text
    text=$(probe titled Notepad "$(xdotool getwindowname "$(manual_window)")") && grep -qF -- "$1" <<<"$text"
}
caption_is() { [ "$(probe caption)" = "$1" ]; }

# Pixels of the status line's red (C00000, within a little) in a screenshot, right of the state icon
# (whose lamps are red too).
red_pixels() {
    convert "$1" -crop +40+0 +repage -fx '(r>0.6 && g<0.2 && b<0.2) ? 1 : 0' -format '%[fx:int(mean*w*h+0.5)]' info: 2>/dev/null || echo 0
}

# The program's icon in the notification area: Wine docks it as a window of its explorer in the tray host.
tray_icon() {
    local panel
    panel=$(xdotool search --classname '^panel$' 2>/dev/null | head -1)
    [ -n "$panel" ] && xwininfo -tree -id "$panel" 2>/dev/null | awk '/"explorer.exe"/ {print $1; exit}' | grep .
}
run_value() { "$WINE64" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Run' /v 'ZO Keys' 2>/dev/null | tr -d '\r'; }

tray() {
    command -v trayer >/dev/null || skip "trayer (a tray host for Xvfb) is not installed"
    start_desktop us
    start trayer trayer --edge top --align right --widthtype pixel --width 200 --heighttype pixel --height 32
    wait_until 10 xdotool search --classname '^panel$'
    make_program_folder
    "$WINE64" reg delete 'HKCU\Software\Microsoft\Windows\CurrentVersion\Run' /v 'ZO Keys' /f >/dev/null 2>&1
    check "ZO_KEYS.EXE starts" start_zo_keys
    check "the notification area shows the program's icon" wait_until 15 tray_icon
    local icon
    icon=$(tray_icon)
    xdotool mousemove --window "$icon" 8 8 click 3
    check "a right click opens its menu" wait_until 10 menu_open
    # Its items from the foot: Show ZO Keys, then Start at login.
    xdotool key Up Up Return
    check "Start at login writes the user's Run key with this program" \
        wait_until 10 bash -c "$(declare -f run_value); WINE64=$WINE64 run_value | grep -qiF 'prog\\ZO_KEYS.EXE'"
    xdotool mousemove --window "$icon" 8 8 click 3
    wait_until 10 menu_open
    xdotool key Up Up Return
    check "chosen again, it removes it" wait_until 10 bash -c "$(declare -f run_value); ! WINE64=$WINE64 run_value | grep -q ZO_KEYS"
    xdotool mousemove --window "$icon" 8 8 click 3
    wait_until 10 menu_open
    # Its first item is the frame's menu ZO: its Status opens the View dialog.
    xdotool key z
    sleep 0.3
    xdotool key s
    check "the menu holds the frame's menus (ZO > Status opens the View dialog)" wait_until 10 probe exists View
    xdotool windowactivate --sync "$(x_window zo_keys.exe View)" 2>/dev/null
    xdotool key Escape
    wait_until 10 gone probe exists View
    xdotool windowactivate --sync "$zo_window" 2>/dev/null
    xdotool mousemove --window "$icon" 8 8 click 1
    check "a click on the icon hides the frame in front" wait_until 10 gone viewable "$zo_window"
    xdotool mousemove --window "$icon" 8 8 click 1
    check "another shows it again" wait_until 10 viewable "$zo_window"
}

# The user's folders of the prefix (one user: the one running Wine).
user_dir() { find "$ZO_PREFIX/drive_c/users" -maxdepth 1 -mindepth 1 -type d ! -name Public | head -1; }

installer() {
    [ -s "${ZO_INSTALLER:-}" ] || skip "no installer was built (makensis of package nsis is missing)"
    start_desktop us
    local home programs data menu
    home=$(user_dir)
    programs="$home/AppData/Local/Programs/ZO Keys" data="$home/AppData/Roaming/ZO Keys"
    menu="$home/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/ZO Keys.lnk"
    rm -rf "$programs" "$data" "$menu"
    check "the installer runs silently (/S) as the user, without administrator rights" \
        timeout 60 "$WINE64" "$ZO_INSTALLER" /S
    check "it puts the program into the user's programs folder" test -s "$programs/ZO_KEYS.EXE"
    check "with its library, manual and samples" \
        bash -c "test -s '$programs/ZO_HOOK.DLL' && test -s '$programs/zo_keys.md' && test -s '$programs/samples/DEF/cpp.kdf'"
    check "and a Start menu entry" test -s "$menu"
    check "notepad starts" start_notepad
    start zo_keys "$WINE64" "$programs/ZO_KEYS.EXE"
    check "the installed program starts" wait_until 30 probe strip
    check "its settings, DEF and MACRO are in the user's folder, seeded with the samples" \
        bash -c "test -s '$data/DEF/cpp.kdf' && test -s '$data/MACRO/sample.KMA'"
    focus_notepad
    xdotool type --delay 60 "vec "
    check "the installed program expands in notepad" wait_until 10 notepad_is "std::vector<>"
    open_zo_menu
    xdotool key c
    check "ZO > Close ends it" wait_until 15 zo_keys_ended
    check "its INI is in the user's folder" test -s "$data/_zo_keys.ini"
    check "the uninstaller runs silently" timeout 60 "$WINE64" "$programs/Uninstall.exe" /S
    # The uninstaller runs on from a copy of itself: its work is waited for.
    check "it removes the program" wait_until 30 gone test -e "$programs/ZO_KEYS.EXE"
    check "and the Start menu entry" wait_until 10 gone test -e "$menu"
    check "and leaves the user's folder" bash -c "test -s '$data/_zo_keys.ini' && test -s '$data/DEF/cpp.kdf'"
}

case "$scenario" in
    one-instance) one_instance ;;
    session-end) session_end ;;
    unicode-folder) unicode_folder ;;
    status-line) status_line ;;
    tray) tray ;;
    installer) installer ;;
    *) echo "unknown scenario $scenario"; exit 2 ;;
esac
finish
