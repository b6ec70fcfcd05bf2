// A stop the user asks for while a playback runs: the player sends no further key, says so in the status,
// and a request made while nothing played does not stop the next playback.
#include "services/playback_stop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "keys/key_scan_table.h"
#include "macro/player.h"
#include "macro/status_code.h"
#include "platform/sim/sim_desktop.h"
#include "services/services.h"
#include "settings/config.h"
#include "shell/program_scope.h"
#include "tests/support/test_files.h"

namespace zo::test {
namespace {

int pressesSeen = 0;
int stopAfterPresses = 0;

// Plays the part of the user: after a number of key presses reached the desktop, asks for a stop.
std::intptr_t StopAfterSomePresses(int, std::uintptr_t, std::intptr_t keyData) {
    if ((keyData & 0x80000000) == 0 && ++pressesSeen == stopAfterPresses) RequestPlaybackStop();
    return 0;
}

class PlaybackStopTest : public ::testing::Test {
  protected:
    PlaybackStopTest() : services_{desktop_, desktop_, desktop_, desktop_, desktop_, desktop_} {
        config_.Path = FreshFolder();
        config_.IniFile = config_.Path + "_zo_keys.ini";
        config_.Delay = 0;
        keys_.Build(desktop_);
        desktop_.InstallKeyboardHook(&StopAfterSomePresses);
        pressesSeen = 0;
    }
    ~PlaybackStopTest() override { ClearPlaybackStop(); }

    sim::SimDesktop desktop_;
    Services services_;
    Config config_;
    ProgramScope scope_{services_, &config_};
    KeyScanTable keys_;
    StatusCode status_;
    Player player_{keys_, status_};
};

TEST_F(PlaybackStopTest, StopsAtTheNextKeyWithItsStatus) {
    stopAfterPresses = 3;
    player_.Reset();
    player_.PlayText("abcdef[CRSR]gh");
    desktop_.DeliverInput();
    EXPECT_EQ(desktop_.editor().Text(), "abc");
    EXPECT_EQ(config_.LastStatus, "playback stopped");
    EXPECT_TRUE(status_.Failed());
}

TEST_F(PlaybackStopTest, MacroFileStopsAndKeepsTheStoppedStatus) {
    stopAfterPresses = 2;
    WriteFile(config_.Path + "MACRO/m.KMA", "ab\r\ncd\r\nef\r\n");
    player_.Reset();
    player_.PlayMacroFile("m");
    desktop_.DeliverInput();
    EXPECT_EQ(desktop_.editor().Text(), "ab");
    EXPECT_EQ(config_.LastStatus, "playback stopped");
}

TEST_F(PlaybackStopTest, RequestBeforeThePlaybackIsDropped) {
    stopAfterPresses = 0;
    RequestPlaybackStop();
    player_.Reset();
    player_.PlayText("xyz");
    desktop_.DeliverInput();
    EXPECT_EQ(desktop_.editor().Text(), "xyz");
    EXPECT_NE(config_.LastStatus, "playback stopped");
}

}  // namespace
}  // namespace zo::test
