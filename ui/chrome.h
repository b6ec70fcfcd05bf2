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
    bool fullSpeed = false;            // DELAY below 0: the program's keys go with no pause between them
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
inline constexpr const char* kPausedMark = "paused: another program holds the keyboard";

// The last part of a path (after its last "/" or "\").
std::string FileNameOf(std::string_view path);
// The path as it fits width characters: whole when it fits, else its end after "..." (from a folder
// separator where one falls in it), so that the file name stays in sight.
std::string PathTail(std::string_view path, std::size_t width);
// The status text with its detail beside it: "[] command unknown ([XYZ] in MACRO/a.KMA, line 3)".
std::string StatusWithDetail(const Chrome& chrome);
// The play hotkey without its brackets, for a label: "[SHIFT][F5]" gives "SHIFT+F5".
std::string KeyLabelOf(std::string_view hotkeyText);
// What a tooltip of the frame or of a tray icon says, one fact a line.
std::string TooltipText(const Chrome& chrome);
// The hint from the first abbreviations of the current file (empty ones left out); at most a few named.
std::string HintText(const std::vector<std::string>& abbreviations);

}  // namespace zo::ui
