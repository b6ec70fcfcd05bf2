// The scenario runner: the whole program on the simulated desktop, driven by a script of user actions,
// reporting what happens as one JSON object a line.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "macro/player.h"
#include "platform/sim/keyboard_layouts.h"
#include "services/types.h"

namespace zo::sim {

struct ScenarioOptions {
    LayoutId layout = LayoutId::Us;
    LocalTime clock{2026, 1, 1, 9, 0, 0};
    std::string programFolder;  // plays the program's folder
    // When set, receives the keys still down on the desktop at the end that the script did not hold down
    // itself: keys the program pressed and never released.
    std::vector<std::uint8_t>* keysLeftDown = nullptr;
    // False for a long session: the desktop keeps no record of the keys, and the printed states' "received"
    // lists stay empty.
    bool keepReceived = true;
    // Key strokes after which a playback stops; a fuzz driver lowers it so that one input runs fast.
    std::int64_t playbackKeyLimit = kMaxPlaybackKeys;
};

// Runs the script to its end, then closes the program as the Close command does. Returns the program's
// exit status, or 2 after a script error.
int RunScenario(const ScenarioOptions& options, std::istream& script, std::ostream& out);

// "YYYY-MM-DDTHH:MM:SS"
std::optional<LocalTime> ParseClock(const std::string& text);

}  // namespace zo::sim
