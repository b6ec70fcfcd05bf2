/*
 * Gives a frame a client that paints a chosen state icon, then checks that TrayStateOf finds that
 * icon and that TrayToolTip turns its digits into words between the lines of the Chrome.
 */
#include "platform/qt/tray_state.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/frame_window.h"

namespace zo::qt {
namespace {

class IconClient : public ui::Window {
  public:
    void Paint(ui::PaintContext& dc) override {
        // An empty name paints nothing, which the last case relies on.
        if (!icon.empty()) dc.DrawIcon(1, 1, icon);
    }
    std::string icon;
};

TEST(QtTrayState, TheTooltipIsTheChromesWithTheLampsInWordsAfterItsFirstLine) {
    IconClient client;
    ui::FrameWindow frame("ZO Keys", &client);
    frame.AssignMenu("MENU_1");
    frame.SetFrameIcon("ZO");
    ui::Chrome chrome;
    chrome.status = "Ok";
    chrome.definitionName = "DOC";
    chrome.definitionFile = "doc.kdf";
    chrome.playKey = "[F11]";
    chrome.playMacro = "/x/MACRO/a.KMA";

    // The frame keeps the program icon at first; the strip already shows the state.
    client.icon = "ST101";
    TrayState state = TrayStateOf(frame);
    EXPECT_EQ(state.icon, "ST101");
    EXPECT_EQ(TrayToolTip(state, chrome),
              "ZO Keys\nReplace: on\nDefinitions: DOC (doc.kdf)\nF11 plays: a.KMA\nStatus: Ok");

    // The first digit 0 reads "Replace: off" and the middle 1 adds the recording line. The last
    // digit 0 and chrome.failed agree on "Error:".
    client.icon = "ST010";
    chrome.asleep = true;
    chrome.failed = true;
    chrome.status = "[] command unknown";
    EXPECT_EQ(
        TrayToolTip(TrayStateOf(frame), chrome),
        "ZO Keys (asleep)\nReplace: off\nRecording a macro\nDefinitions: DOC (doc.kdf)\nF11 plays: a.KMA\n"
        "Error: [] command unknown");

    // A strip that shows no state icon: the chrome alone.
    client.icon.clear();
    // Without a painted state the frame's own icon is the fallback, and known is false, so no lamp
    // lines are added.
    state = TrayStateOf(frame);
    EXPECT_EQ(state.icon, "ZO");
    EXPECT_FALSE(state.known);
    EXPECT_EQ(TrayToolTip(state, chrome), ui::TooltipText(chrome));
}

}  // namespace
}  // namespace zo::qt
