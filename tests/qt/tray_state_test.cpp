#include "platform/qt/tray_state.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/frame_window.h"

namespace zo::qt {
namespace {

class IconClient : public ui::Window {
  public:
    void Paint(ui::PaintContext& dc) override {
        if (!icon.empty()) dc.DrawIcon(1, 1, icon);
    }
    std::string icon;
};

TEST(QtTrayState, TheStateInWordsComesFromTheStripsIconAndTheMenusMarks) {
    IconClient client;
    ui::FrameWindow frame("ZO Keys", &client);
    frame.AssignMenu("MENU_1");
    frame.SetFrameIcon("ZO");
    frame.SetMenuCaption(103, "&DOC");
    frame.CheckMenuItem(103, true);

    // The frame keeps the program icon at first; the strip already shows the state.
    client.icon = "ST101";
    TrayState state = TrayStateOf(frame);
    EXPECT_EQ(state.icon, "ST101");
    EXPECT_EQ(TrayToolTip(state), "ZO Keys\nReplace: on\nLast operation: OK\nDEF File: DOC");

    client.icon = "ST010";
    frame.CheckMenuItem(111, true);
    EXPECT_EQ(TrayToolTip(TrayStateOf(frame)),
              "ZO Keys\nReplace: off\nRecording a macro\nLast operation: failed\n"
              "Asleep: replace and macros paused\nDEF File: DOC");

    // A strip that shows no state icon: only what the menu tells.
    client.icon.clear();
    frame.CheckMenuItem(103, false);
    state = TrayStateOf(frame);
    EXPECT_EQ(state.icon, "ZO");
    EXPECT_FALSE(state.known);
    EXPECT_EQ(TrayToolTip(state), "ZO Keys\nAsleep: replace and macros paused\nDEF File: none");
}

}  // namespace
}  // namespace zo::qt
