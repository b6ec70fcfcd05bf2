// Which desktop zo_keys runs on, from the session's facts.
#include "apps/zo_keys/session_choice.h"

#include <gtest/gtest.h>

namespace {

using zo::app::Desktop;

// Marks the X11, evdev and terminal backends as built in and leaves the session's own facts at
// their defaults, so a test adds just the facts its choice turns on.
zo::app::SessionFacts Built() {
    zo::app::SessionFacts facts;
    facts.x11Built = facts.evdevBuilt = facts.terminalBuilt = true;
    return facts;
}

TEST(SessionChoice, AWaylandSessionTakesTheKeyboardsBelowTheCompositorEvenWithXwayland) {
    zo::app::SessionFacts facts = Built();
    facts.displayOpens = true;  // Xwayland
    facts.sessionType = "wayland";
    EXPECT_EQ(zo::app::ChooseDesktop(facts).desktop, Desktop::kEvdev);
    facts.sessionType = "tty";
    // With the type no longer wayland, the compositor's display name alone has to be enough for
    // evdev, though an X display still opens.
    facts.waylandDisplay = "wayland-1";
    EXPECT_EQ(zo::app::ChooseDesktop(facts).desktop, Desktop::kEvdev);
    facts.waylandDisplay.clear();
    facts.sessionType = "x11";
    EXPECT_EQ(zo::app::ChooseDesktop(facts).desktop, Desktop::kX11);
}

TEST(SessionChoice, TheBackendOptionForcesOne) {
    zo::app::SessionFacts facts = Built();
    facts.sessionType = "wayland";
    facts.displayOpens = true;
    facts.forced = "x11";
    EXPECT_EQ(zo::app::ChooseDesktop(facts).desktop, Desktop::kX11);
    facts.sessionType = "x11";
    facts.forced = "evdev";
    EXPECT_EQ(zo::app::ChooseDesktop(facts).desktop, Desktop::kEvdev);
    // A forced backend has no fallback: once the display stops opening the result is kNone with a
    // message, although evdev is built in as well.
    facts.forced = "x11";
    facts.displayOpens = false;
    const zo::app::SessionChoice none = zo::app::ChooseDesktop(facts);
    EXPECT_EQ(none.desktop, Desktop::kNone);
    EXPECT_NE(none.message.find("no X display"), std::string::npos) << none.message;
}

TEST(SessionChoice, WithoutADesktopTheTerminalOnlyWhenThereIsOne) {
    zo::app::SessionFacts facts = Built();
    EXPECT_EQ(zo::app::ChooseDesktop(facts).desktop, Desktop::kNone);
    facts.stdinIsTerminal = true;
    EXPECT_EQ(zo::app::ChooseDesktop(facts).desktop, Desktop::kTerminal);
    // Stdin is taken away again so that the request alone has to bring the terminal, against a
    // session type that chose evdev in the first test.
    facts.stdinIsTerminal = false;
    facts.terminalAsked = true;
    facts.sessionType = "wayland";
    EXPECT_EQ(zo::app::ChooseDesktop(facts).desktop, Desktop::kTerminal) << "--terminal wins";
    facts.terminalAsked = false;
    // The session is still wayland, but with no evdev backend and no X display the terminal on
    // stdin is what remains.
    facts.evdevBuilt = false;
    facts.stdinIsTerminal = true;
    EXPECT_EQ(zo::app::ChooseDesktop(facts).desktop, Desktop::kTerminal) << "a build without evdev";
}

}  // namespace
