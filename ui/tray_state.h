// What a tray icon tells of the program, in every front end that has a tray: the state icon its strip
// shows, and the tooltip: the frame's chrome in words (as every front end says it) with the state the
// icon's lamps show beside it.
#pragma once

#include <string>

#include "ui/chrome.h"

namespace zo::ui {

class FrameWindow;

struct TrayState {
    std::string icon;    // the state icon the strip shows ("ST101"); the frame's icon when it shows none
    bool known = false;  // the icon is a state icon, so the three lamps below are known
    bool replaceOn = false, recording = false, lastOk = false;
};

TrayState TrayStateOf(FrameWindow& frame);
// Lines of plain text: the chrome's tooltip, with whether replace is on and a recording runs after its
// first line.
std::string TrayToolTip(const TrayState& state, const Chrome& chrome);

}  // namespace zo::ui
