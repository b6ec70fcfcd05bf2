#!/usr/bin/env bash
# desktop_test.sh SCENARIO: ZO_KEYS.EXE under Wine with Wine's notepad, typed into by xdotool as a user
# types. Scenarios: typing-us, typing-de, typing-de-utf8, typing-fr-utf8, fast-typing, macros, dialogs, hands, hotkeys, pause. Prints one line per check and a closing
# "N passed, N failed"; exit 0 when all passed, 77 when Wine or Xvfb cannot run here.
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=wine_session.sh
source "$here/wine_session.sh"

scenario=${1:?usage: desktop_test.sh typing-us|typing-de|macros|dialogs}
ini() { tr -d '\r' <"$ZO_WORK/prog/_zo_keys.ini"; }
ini_has() { ini | grep -qxF -- "$1"; }
# The keyboard as the user has it: Wine's foreground window (by its caption) or focused control (by its
# class), and the X focus that keys typed go to (the window manager's, outside notepad or in it).
foreground_is() { [ "$(probe foreground | head -1)" = "$1" ] && [ "$(xdotool getwindowfocus)" != "$notepad_window" ]; }
notepad_has_keyboard() { [ "$(probe foreground | tail -1)" = Edit ] && [ "$(xdotool getwindowfocus)" = "$notepad_window" ]; }
# A click into notepad, as the user does before typing, and a bounded wait until it has the keyboard in
# Wine's view too (on a busy machine the foreground follows the click a moment later).
click_notepad() {
    click_into "$notepad_window" "${1:-200}" "${2:-200}"
    wait_until 10 notepad_has_keyboard
}
gone() { ! "$@"; }
notepad_has_text() { [ -n "$(notepad_text)" ]; }
notepad_holds() { [[ "$(notepad_text)" == *"$1"* ]]; }
played_after_more() {
    local text
    text=$(notepad_text)
    [ "$text" != played ] && [ "${text%played}" != "$text" ]
}
saved_as_mine() {
    local name
    name=$(ls "$ZO_WORK/prog/MACRO" | grep -ix 'mine.kma') && cmp -s "$ZO_WORK/prog/MACRO/_ZO_KNEW.KMA" "$ZO_WORK/prog/MACRO/$name"
}

# A definition file of our own, in Windows-1252 with CR LF lines, made current by the INI.
# DELAY, when set, is the pause after each synthesized key.
write_definitions() {  # write_definitions LINE...
    printf '%s\r\n' "$@" | iconv -f UTF-8 -t CP1252 >"$ZO_WORK/prog/DEF/test.kdf"
    printf '[DEFINITION]\r\nFNAME1=TEST,test.kdf\r\nCURRENT=1\r\n' >"$ZO_WORK/prog/_zo_keys.ini"
    if [ -n "${DELAY:-}" ]; then printf '[ZO_KEYS]\r\nDELAY=%s\r\n' "$DELAY" >>"$ZO_WORK/prog/_zo_keys.ini"; fi
}

typing_us() {
    start_desktop us
    make_program_folder
    write_definitions "hw=Hello, World![CR]Line 2: \$@ {x} 100%" "cf=café au lait" "inc=#include <[CRSR]>"
    check "notepad starts" start_notepad
    check "ZO_KEYS.EXE starts with the engine on" start_zo_keys
    check "the strip shows the state icon ST101" strip_has ST101
    click_notepad
    xdotool type --delay 60 "x"
    with_held shift q
    xdotool type --delay 60 "z"
    check "the hook sees keys typed into notepad: the strip shows the typed word" wait_until 5 strip_has "xQz"
    check "and the last key (z, 090)" strip_has "[ 090 ]"
    xdotool key --delay 60 BackSpace BackSpace BackSpace
    clear_notepad
    xdotool type --delay 60 "hw "
    check "an abbreviation and a space expand (shifted keys, Enter)" \
        wait_until 10 notepad_is $'Hello, World!\nLine 2: $@ {x} 100%'
    clear_notepad
    xdotool type --delay 60 "cf "
    check "a character no key of the layout types arrives as Unicode input" wait_until 10 notepad_is "café au lait"
    clear_notepad
    xdotool type --delay 60 "inc "
    # The text first, then the cursor moves back to the mark, then the engine is on again.
    wait_until 10 notepad_is "#include <>" && wait_until 10 strip_has ST101
    xdotool type --delay 60 "stdio.h"
    check "the cursor goes back to the [CRSR] mark" wait_until 10 notepad_is "#include <stdio.h>"
    clear_notepad
    xdotool key F12
    check "F12 switches the engine off (ST001)" wait_until 5 strip_has ST001
    xdotool type --delay 60 "hw "
    check "with the engine off nothing expands" wait_until 5 notepad_is "hw "
    xdotool key F12
    check "F12 switches it on again (ST101)" wait_until 5 strip_has ST101
    clear_notepad
    xdotool type --delay 60 "hw "
    check "and abbreviations expand again" wait_until 10 notepad_is $'Hello, World!\nLine 2: $@ {x} 100%'
    check "the keys the program typed are not taken for the user's: the typed word is empty" \
        typed_word_is ""
}

# No pause after synthesized keys: the engine is back on while notepad still takes the expansion's keys.
fast_typing() {
    start_desktop us
    make_program_folder
    local thousand
    thousand=$(printf 'abcdefghij%.0s' $(seq 100))
    DELAY=-1 write_definitions "hw=Hello World and more words" "zqy=one two inc three" "inc=#include <[CRSR]>" \
        "qa=alpha" "qb=beta" "qc=gamma" "qk=$thousand" "ql=${thousand:0:500}"
    check "notepad starts" start_notepad
    check "ZO_KEYS.EXE starts" start_zo_keys
    click_notepad
    xdotool type --delay 60 "hw "
    check "the abbreviation expands without pauses" wait_until 10 notepad_is "Hello World and more words"
    sleep 1
    check "none of the expansion's keys reached the typed word" typed_word_is ""
    xdotool type --delay 60 "ab"
    check "the user's next keys do" wait_until 5 typed_word_is "ab"
    clear_notepad
    xdotool type --delay 60 " zqy "
    check "an expansion that holds an abbreviation and a space types itself" \
        wait_until 10 notepad_is " one two inc three"
    clear_notepad
    xdotool type --delay 60 "qa qb qc "
    check "three expansions typed back to back all expand" wait_until 10 notepad_is "alphabetagamma"
    clear_notepad
    # "qb qc " is typed while the first expansion still plays: the held keys go again after it, and the
    # space of "qb " starts its expansion before the keys of "qc " reach notepad.
    xdotool type --delay 60 "ql qb qc "
    check "abbreviations typed during a playback expand in turn after it" \
        wait_until 20 notepad_is "${thousand:0:500}betagamma"
    clear_notepad
    local start=$SECONDS
    xdotool type --delay 60 "qk "
    check "1,000 characters at full speed arrive exactly" wait_until 30 notepad_is "$thousand"
    note "1,000 characters at DELAY -1 took about $((SECONDS - start)) s under Wine (notepad read back every 0.1 s)"
}

typing_de() {
    # Wine takes its code page from the Unix locale: a single-byte German one, made privately here.
    mkdir -p "$ZO_WORK/locale"
    localedef -i de_DE -f ISO-8859-1 "$ZO_WORK/locale/de_DE.ISO-8859-1" >/dev/null 2>&1 ||
        skip "localedef cannot make de_DE.ISO-8859-1 (package locales)"
    start_desktop de
    make_program_folder
    write_definitions "zy=Grüße [[]x[]] {y} @ € é \\ ~ | ÄÖÜ ß" "qz=Zürich"
    export LOCPATH="$ZO_WORK/locale" LANG=de_DE.ISO-8859-1
    check "notepad starts" start_notepad
    check "ZO_KEYS.EXE starts" start_zo_keys
    unset LOCPATH LANG
    click_notepad
    xdotool type --delay 60 "qz"
    check "the hook sees keys typed on the de layout (the typed word)" wait_until 5 strip_has "qz"
    xdotool type --delay 60 " "
    check "an abbreviation expands on the de layout (ü by its key)" wait_until 10 notepad_is "Zürich"
    clear_notepad
    xdotool type --delay 60 "zy "
    check "characters that need AltGr, €, é and the umlauts all arrive on the de layout" \
        wait_until 10 notepad_is "Grüße [x] {y} @ € é \\ ~ | ÄÖÜ ß"
    clear_notepad
    xdotool key shift+F11
    check "Shift+F11 with rollover records on the de layout (ST111)" wait_until 5 strip_has ST111
    xdotool type --delay 60 "a"
    with_held ISO_Level3_Shift q
    xdotool type --delay 60 "b"
    with_held ISO_Level3_Shift 7 m e v b n minus period
    xdotool keydown ISO_Level3_Shift
    with_held shift minus
    xdotool keyup ISO_Level3_Shift
    LANG=C.UTF-8 xdotool type --delay 60 "ü("
    xdotool key shift+F11
    wait_until 5 strip_has ST101
    clear_notepad
    xdotool key F11
    # The characters beyond Latin-1 (€ „ “ ” – … —) are beyond Wine's key scans: they replay as
    # the characters themselves.
    check "a recording of AltGr characters, those beyond Latin-1, an umlaut and ( replays exactly" \
        wait_until 15 notepad_is "a@b{µ€„“”–…—ü("
}

# The third level with Wine under a UTF-8 locale, as most users run it: Wine then gives the keys of the
# accented letters (é on fr, ß and the umlauts on de) scan codes of its own, its key scans find no
# character beyond ASCII, and the third-level key's virtual key depends on the layout (on fr, de's is
# the key of "!"). A level with no symbol (AltGr+ù on fr) types nothing, and Wine drops the press of the
# next character key too (a second AltGr+ù here): their releases come without a press.
# third_level_utf8 LAYOUT EXPECTED TYPED-BEFORE "KEYS WITH ALTGR" "KEYS WITH ALTGR AND SHIFT" TYPED-AFTER
third_level_utf8() {
    start_desktop "$1"
    make_program_folder
    write_definitions "qz=Zürich"
    export LANG=C.UTF-8
    check "notepad starts" start_notepad
    check "ZO_KEYS.EXE starts" start_zo_keys
    unset LANG
    click_notepad
    xdotool key shift+F11
    check "Shift+F11 records (ST111)" wait_until 5 strip_has ST111
    LANG=C.UTF-8 xdotool type --delay 60 "$3"
    # shellcheck disable=SC2086 # the keys, one word each
    with_held ISO_Level3_Shift $4
    xdotool keydown ISO_Level3_Shift
    # shellcheck disable=SC2086 # the keys, one word each
    with_held shift $5
    xdotool keyup ISO_Level3_Shift
    LANG=C.UTF-8 xdotool type --delay 60 "$6"
    xdotool key shift+F11
    wait_until 5 strip_has ST101
    clear_notepad
    xdotool key F11
    check "a recording of AltGr characters on $1 replays exactly" wait_until 15 notepad_is "$2"
}

macros() {
    start_desktop us
    make_program_folder
    check "notepad starts" start_notepad
    check "ZO_KEYS.EXE starts" start_zo_keys
    click_notepad
    with_held shift F11
    check "Shift+F11 starts a recording (ST111)" wait_until 5 strip_has ST111
    with_held shift a
    xdotool type --delay 60 "bc"
    xdotool key Return
    xdotool type --delay 60 "d"
    with_held shift 1
    with_held shift F11
    check "Shift+F11 again stops it (ST101)" wait_until 5 strip_has ST101
    check "the recording is in MACRO/_ZO_KNEW.KMA" test -s "$ZO_WORK/prog/MACRO/_ZO_KNEW.KMA"
    clear_notepad
    xdotool key F11
    check "F11 replays the recording into notepad" wait_until 15 notepad_is $'Abc\nd!'
    with_held ctrl F11
    check "Ctrl+F11 shows the system's Save As dialog" wait_until 15 x_window zo_keys.exe "Save As"
    check "the Save As dialog has the keyboard" wait_until 5 foreground_is "Save As"
    sleep 0.3
    # A bare name: the dialog adds the extension of the chosen filter.
    xdotool type --delay 60 "mine"
    xdotool key Return
    # The system's dialog writes the extension in its own letter case; the program finds names case-blind.
    check "the dialog saves a copy of the recording in MACRO, with the filter's extension added" \
        wait_until 10 saved_as_mine
    check "the engine is on again once the dialog is closed (ST101)" wait_until 10 strip_has ST101
    check "notepad has the keyboard again" wait_until 5 notepad_has_keyboard
    clear_notepad
    xdotool key F11
    check "F11 now plays the saved file" wait_until 15 notepad_is $'Abc\nd!'
    open_zo_menu
    xdotool key c
    check "ZO > Close ends the program" wait_until 15 zo_keys_ended
    check "the saved macro is the last macro in the INI" \
        bash -c "tr -d '\\r' <'$ZO_WORK/prog/_zo_keys.ini' | grep -qxiF -- 'LAST_MACRO=Z:${ZO_WORK//\//\\}\\prog\\MACRO\\mine.KMA'"
}

dialogs() {
    start_desktop us
    make_program_folder
    check "ZO_KEYS.EXE starts" start_zo_keys
    open_zo_menu
    xdotool key p
    check "ZO > Preferences opens the Preferences dialog" wait_until 10 probe exists Preferences
    check "it shows the first definition's menu name" probe_is CPP item Preferences 3201
    check "it shows the replace hotkey" probe_is "[F12]" item Preferences 3305
    check "fast mode is checked" probe_is 1 check Preferences 3106
    xdotool windowactivate --sync "$(x_window zo_keys.exe Preferences)" 2>/dev/null
    # The first field has the focus and its text selected: typing replaces it. Sixteen tabs to the check box.
    xdotool type --delay 60 "MYCPP"
    for _ in $(seq 16); do xdotool key Tab; done
    xdotool key space
    check "the check box follows the keyboard" wait_until 5 probe_is 0 check Preferences 3106
    xdotool key Return
    check "OK closes the dialog" wait_until 10 gone probe exists Preferences
    open_zo_menu
    xdotool key s
    check "ZO > Status opens the View dialog" wait_until 10 probe exists View
    check "it shows the last status" probe_is "Everything OK" item View 1004
    check "it shows the last replace" probe_is "No Replace done yet" item View 1002
    check "it shows the last macro" probe_is "NO MACRO USED" item View 1003
    check "it shows the first expansion" gone probe_is "" item View 1005
    xdotool windowactivate --sync "$(x_window zo_keys.exe View)" 2>/dev/null
    xdotool key Escape
    check "Escape closes it" wait_until 10 gone probe exists View
    click_foot "$zo_window"
    with_held alt k
    check "Keys opens the keys dialog" wait_until 10 probe item "ZO Keys" 2101
    check "it shows the replace hotkey" probe_is "[F12]" item "ZO Keys" 2101
    check "it shows the record hotkey" probe_is "[SHIFT][F11]" item "ZO Keys" 2103
    xdotool key Return
    check "OK closes it" wait_until 10 gone probe item "ZO Keys" 2101
    open_zo_menu
    xdotool key c
    check "ZO > Close ends the program" wait_until 15 zo_keys_ended
    check "the new menu name reaches the INI" ini_has "FNAME1=MYCPP,cpp.kdf"
    check "the fast-mode box reaches the INI" ini_has "CRSR_MODE=0"
    check "the INI holds the hotkeys" ini_has "RECORD_MACRO_KEY=[SHIFT][F11]"
}

# Keys as hands type them: xdotool lets Shift go before its key, the user types on while a playback runs,
# clicks between words, and presses Escape to stop a playback.
hands() {
    start_desktop us
    make_program_folder
    write_definitions "Hw=Hello World" "sig=Best regards" "lw=[X40]." \
        "hw=abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz"
    printf 'Played from a file' >"$ZO_WORK/prog/MACRO/name.KMA"
    check "notepad starts" start_notepad
    check "ZO_KEYS.EXE starts" start_zo_keys
    click_notepad
    xdotool type --delay 60 "Hw "
    check "a capital typed with rollover (Shift up before the key) expands" wait_until 10 notepad_is "Hello World"
    clear_notepad
    xdotool type --delay 60 '$$name '
    check "\$\$name typed with rollover plays MACRO/name.KMA" wait_until 10 notepad_is "Played from a file"
    clear_notepad
    xdotool type --delay 60 "x"
    click_notepad 300 250
    xdotool type --delay 60 "sig "
    check "a click starts a new word: the abbreviation after it expands" wait_until 10 notepad_is "xBest regards"
    clear_notepad
    xdotool type --delay 60 "y"
    xdotool windowactivate --sync "$zo_window" 2>/dev/null
    sleep 0.3
    xdotool windowactivate --sync "$notepad_window" 2>/dev/null
    sleep 0.3
    xdotool type --delay 60 "sig "
    check "so does a switch to another window and back" wait_until 10 notepad_is "yBest regards"
    clear_notepad
    # 65 keys at 50 ms a key, over 3 s: the user types at 15 keys a second from 0.3 s into it.
    xdotool type --delay 60 "hw "
    sleep 0.3
    xdotool type --delay 66 "QWERTYUIOP"
    check "keys typed during a playback come after it, in order" \
        wait_until 15 notepad_is "abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyzQWERTYUIOP"
    check "and count as the user's: they are the typed word" wait_until 5 typed_word_is "QWERTYUIOP"
    clear_notepad
    xdotool key shift+F11
    check "Shift+F11 typed with rollover starts a recording (ST111)" wait_until 5 strip_has ST111
    xdotool type --delay 60 'Hi, (World)!'
    xdotool key shift+F11
    check "and stops it (ST101)" wait_until 5 strip_has ST101
    clear_notepad
    xdotool key F11
    check "the recording of rollover typing replays exactly" wait_until 15 notepad_is "Hi, (World)!"
    clear_notepad
    xdotool type --delay 60 "lw "
    sleep 0.5
    xdotool key Escape
    check "Escape stops a running playback (the result mark: ST100)" wait_until 10 strip_has ST100
    local text
    text=$(notepad_text)
    check "it stopped part way (${#text} of 40 dots)" test "${#text}" -gt 0 -a "${#text}" -lt 40
    clear_notepad
    xdotool type --delay 60 "lw "
    sleep 0.5
    xdotool key F12
    # The engine is off during any playback (ST001): the state after it counts.
    check "F12 pressed during a playback leaves it running to its end" \
        wait_until 10 notepad_is "........................................"
    sleep 0.5
    check "and is not dropped: the engine is off after it (ST001)" wait_until 5 strip_has ST001
    xdotool key F12
    check "F12 again switches it on (ST101)" wait_until 5 strip_has ST101
}

# The five hotkeys stay the program's: the play hotkey F5 (notepad's "insert time and date") plays and
# notepad never gets it; HOTKEYS_REACH_APPLICATION=1 lets it reach notepad as well.
hotkeys() {
    start_desktop us
    make_program_folder
    printf 'played' >"$ZO_WORK/prog/MACRO/_ZO_KNEW.KMA"
    printf '[ZO_KEYS]\r\nPLAY_MACRO_KEY=[F5]\r\nLAST_MACRO=_ZO_KNEW\r\nDELAY=50\r\n' >"$ZO_WORK/prog/_zo_keys.ini"
    check "notepad starts" start_notepad
    check "ZO_KEYS.EXE starts" start_zo_keys
    click_notepad
    xdotool key F5
    check "F5 plays the macro" wait_until 10 notepad_is "played"
    sleep 1
    check "and notepad never got the F5 (no time and date)" notepad_is "played"
    clear_notepad
    xdotool key F5
    sleep 0.1
    xdotool key F5
    check "F5 pressed while it plays is kept from notepad and plays after it" wait_until 10 notepad_is "playedplayed"
    # ZO > Sleep: the first menu item, five down (the separator is skipped).
    open_zo_menu
    xdotool key --delay 100 Down Down Down Down Down Return
    sleep 0.5
    click_notepad
    clear_notepad
    xdotool key F5
    check "asleep, the program keeps no hotkey: F5 reaches notepad (its time and date)" \
        wait_until 10 notepad_has_text
    sleep 1
    check "and nothing plays" gone notepad_holds played
    # Awake again for what follows.
    open_zo_menu
    xdotool key --delay 100 Down Down Down Down Down Return
    open_zo_menu
    xdotool key c
    check "ZO > Close ends the program" wait_until 15 zo_keys_ended
    check "an INI without the switch stays without it" gone ini_has "HOTKEYS_REACH_APPLICATION=1"
    printf '[ZO_KEYS]\r\nPLAY_MACRO_KEY=[F5]\r\nLAST_MACRO=_ZO_KNEW\r\nHOTKEYS_REACH_APPLICATION=1\r\n' \
        >"$ZO_WORK/prog/_zo_keys.ini"
    check "ZO_KEYS.EXE starts again, with HOTKEYS_REACH_APPLICATION=1" start_zo_keys
    click_notepad
    clear_notepad
    xdotool key F5
    check "with the switch, F5 reaches notepad too (its time and date) and still plays" \
        wait_until 10 played_after_more
}

# The [PAUSE] box: every key sent before it lands in notepad, it takes the keyboard, Return closes it and the
# rest goes to notepad; at every pace.
pause_box() {
    start_desktop us
    make_program_folder
    DELAY=50 write_definitions "pz=pau[PAUSE]done"
    check "notepad starts" start_notepad
    check "ZO_KEYS.EXE starts" start_zo_keys
    local delay
    for delay in 50 0 -1; do
        if [ "$delay" != 50 ]; then
            open_zo_menu
            xdotool key c
            wait_until 15 zo_keys_ended
            DELAY=$delay write_definitions "pz=pau[PAUSE]done"
            check "ZO_KEYS.EXE starts at DELAY $delay" start_zo_keys
        fi
        click_notepad
        clear_notepad
        xdotool type --delay 60 "pz "
        check "DELAY $delay: the [PAUSE] box opens" wait_until 10 probe exists "ZO KEYS"
        check "DELAY $delay: every key before it is in notepad" notepad_is "pau"
        check "DELAY $delay: the box has the keyboard" wait_until 5 foreground_is "ZO KEYS"
        xdotool key Return
        check "DELAY $delay: Return closes it and the rest lands in notepad" wait_until 10 notepad_is "paudone"
        check "DELAY $delay: notepad has the keyboard again" wait_until 5 notepad_has_keyboard
    done
}

case "$scenario" in
    typing-us) typing_us ;;
    typing-de) typing_de ;;
    typing-de-utf8) third_level_utf8 de "a@µ€„–\\÷¿ü(ß?" a "q m e v minus ssharp" "period ssharp" "ü(ß?" ;;
    typing-fr-utf8)
        third_level_utf8 fr "aù€„“”~@>°±!ùé2à" aù "e v b n eacute agrave ugrave ugrave" "x agrave ccedilla" "!ùé2à"
        ;;
    fast-typing) fast_typing ;;
    macros) macros ;;
    dialogs) dialogs ;;
    hands) hands ;;
    hotkeys) hotkeys ;;
    pause) pause_box ;;
    *) echo "unknown scenario $scenario"; exit 2 ;;
esac
finish
