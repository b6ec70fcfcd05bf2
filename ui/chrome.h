// What every front end shows around the frame, beside the strip that the client paints: the last status
// text, sleep, the current definition file, the macro the play hotkey plays, the first-run hint and what
// the start found. The shell fills it; a front end only draws it (a foot line, a tooltip, a tray tooltip,
// a status bar), so that every front end says the same.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zo::ui {

struct Chrome {
    std::string status;        // LastStatus as the program stores it ("[] command unknown")
    std::string statusDetail;  // what the program knows besides (which command, which file and line)
    bool failed = false;       // the last result stands as failed
    bool asleep = false;
    bool paused = false;     // another program holds the keyboard: nothing is expanded, played or recorded
    std::string pausedWhy;   // why it is paused, when not for another program's grab (the session locked)
    bool fullSpeed = false;  // DELAY below 0: the program's keys go with no pause between them
    std::string definitionName;        // menu name of the current definition entry ("CPP")
    std::string definitionFile;        // its file ("cpp.kdf")
    std::string playKey;               // the play hotkey as stored ("[F11]")
    std::string playMacro;             // the file the play hotkey plays: LastMacro as stored
    std::string hint;                  // how to try the program, until the first expansion; empty then
    std::vector<std::string> notices;  // what the start found: the folder in use, hotkeys naming no key

    bool operator==(const Chrome&) const = default;
};

inline constexpr const char* kAsleepMark = "asleep";
// What the chrome says while another program holds the keyboard and the program keeps its hands off.
inline constexpr const char* kHandsOffNotice = "paused: another program holds the keyboard";
// The same while the user's session is locked, or while another session is in front (another console).
inline constexpr const char* kSessionLockedNotice = "paused: the session is locked";
inline constexpr const char* kSessionInactiveNotice = "paused: the session is not the one in front";

// The caption's mark of the program's state: "asleep", the hands-off notice, or both, or empty.
std::string StateMark(const Chrome& chrome);

// The last part of a path (after its last "/" or "\").
std::string FileNameOf(std::string_view path);
// The path as it fits width characters: whole when it fits, else its end after "..." (from a folder
// separator where one falls in it), so that the file name stays in sight.
std::string PathTail(std::string_view path, std::size_t width);
// The status text with its detail beside it: "[] command unknown ([XYZ] in MACRO/a.KMA, line 3)".
std::string StatusWithDetail(const Chrome& chrome);
// The play hotkey without its brackets, for a label: "[SHIFT][F5]" gives "SHIFT+F5".
std::string KeyLabelOf(std::string_view hotkeyText);
// The lines a frame shows under its strip, as the Qt and Win32 frames show them: "DEF CPP (cpp.kdf)",
// "F11 plays sample.KMA" (empty without a play hotkey), "Status: ..." or "Error: ...", and the hint with
// the start's notices, one a line (empty when there are none).
std::string DefinitionLine(const Chrome& chrome);
std::string PlayLine(const Chrome& chrome);
std::string StatusLine(const Chrome& chrome);
std::string MessageLines(const Chrome& chrome);
// The frame's caption with its state mark: " (asleep)" while the program sleeps, the hands-off notice.
std::string CaptionOf(const std::string& caption, const Chrome& chrome);
// What a tooltip of the frame or of a tray icon says, one fact a line.
std::string TooltipText(const Chrome& chrome);
// The hint from the first abbreviations of the current file (empty ones left out); at most a few named.
std::string HintText(const std::vector<std::string>& abbreviations);

}  // namespace zo::ui
