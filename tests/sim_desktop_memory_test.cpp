// The simulated desktop of a long session keeps no record of every key, and lets a busy program's driver
// look at its input while a playback waits.
#include <gtest/gtest.h>

#include "platform/sim/sim_desktop.h"

namespace zo::test {
namespace {

TEST(DesktopMemory, WithoutHistoryNoKeyOrEventIsKeptButListenersStillHear) {
    sim::SimDesktop desktop;
    desktop.SetKeepHistory(false);
    int heard = 0;
    desktop.SetEventListener([&heard](const sim::DesktopEvent&) { ++heard; });
    for (int i = 0; i < 1000; ++i) {
        desktop.QueueKey(0x41, false);
        desktop.QueueKey(0x41, true);
    }
    desktop.DeliverInput();
    desktop.Beep(0);
    EXPECT_TRUE(desktop.TakeReceived().empty());
    EXPECT_TRUE(desktop.events().empty());
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(desktop.editor().Text(), std::string(1000, 'a'));
}

TEST(DesktopMemory, TheBusyHandlerRunsInTimedWaitsOnly) {
    sim::SimDesktop desktop;
    int busy = 0;
    desktop.SetBusyHandler([&busy] { ++busy; });
    desktop.WaitForMessage(desktop.GetTickCount() + 50);
    EXPECT_EQ(busy, 1);
    desktop.WaitForMessage();  // idle: the idle handler's turn
    EXPECT_EQ(busy, 1);
}

}  // namespace
}  // namespace zo::test
