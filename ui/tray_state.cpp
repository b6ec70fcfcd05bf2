/*
 * Learns the program's state by painting the client strip onto a context that keeps only the icon
 * name, then reading the lamps from that name. The tooltip merges those lamps with the chrome's
 * text.
 */
#include "ui/tray_state.h"

#include "ui/frame_window.h"

namespace zo::ui {
namespace {

// Keeps the last icon a paint draws.
class IconTaker : public PaintContext {
  public:
    void PaintText(int, int, const std::string&) override {}
    void DrawIcon(int, int, const std::string& iconName) override { icon = iconName; }
    std::string icon;
};

// Accepts "ST" and three digits of 0 or 1. "ST101" then reads as replace on, not recording, last
// ok.
bool IsStateIcon(const std::string& name) {
    if (name.size() != 5 || name.compare(0, 2, "ST") != 0) return false;
    for (std::size_t i = 2; i < 5; ++i) {
        if (name[i] != '0' && name[i] != '1') return false;
    }
    return true;
}

}  // namespace

TrayState TrayStateOf(FrameWindow& frame) {
    TrayState state;
    IconTaker taker;
    frame.PaintClient(taker);
    state.icon = taker.icon.empty() ? frame.IconName() : taker.icon;
    state.known = IsStateIcon(state.icon);
    if (state.known) {
        state.replaceOn = state.icon[2] == '1';
        state.recording = state.icon[3] == '1';
        state.lastOk = state.icon[4] == '1';
    }
    return state;
}

std::string TrayToolTip(const TrayState& state, const Chrome& chrome) {
    const std::string text = TooltipText(chrome);
    std::string words;
    if (state.known) {
        words = state.replaceOn ? "\nReplace: on" : "\nReplace: off";
        if (state.recording) words += "\nRecording a macro";
    }
    // The added words start with their own line break, so "A\nB" with replace on becomes
    // "A\nReplace: on\nB".
    const std::size_t firstLineEnd = text.find('\n');
    if (firstLineEnd == std::string::npos) return text + words;
    return text.substr(0, firstLineEnd) + words + text.substr(firstLineEnd);
}

}  // namespace zo::ui
