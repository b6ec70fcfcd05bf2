// The player's timing and limits, which a script file cannot state: the virtual time a playback takes and a
// macro line longer than the limit. The macro language itself is checked by tests/scenarios/player.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/scenario.h"

namespace zo::test {
namespace {

const char* const kScript = "type ab\nprint\ntap SPACE\nprint\n";

// The virtual time between the print before the space and the print after the expansion.
std::int64_t Elapsed(const ScenarioRun& run) {
    return run.State(1)["tick"].get<std::int64_t>() - run.State(0)["tick"].get<std::int64_t>();
}

ScenarioRun Play(const std::string& expansion, const std::string& iniLines) {
    return RunScript(kScript, {.files = {{"DEF/cpp.kdf", "ab=" + expansion + "\r\n"},
                                         {"_zo_keys.ini", "[ZO_KEYS]\n" + iniLines + "\n"}}});
}

TEST(PlayTiming, WaitCommandPassesInVirtualTime) {
    const ScenarioRun run = Play("a[W500]b", "DELAY=0");
    EXPECT_EQ(run.State(1)["editor"], "ab");
    EXPECT_GE(Elapsed(run), 501);
    EXPECT_LT(Elapsed(run), 600);
}

TEST(PlayTiming, NegativeDelayIsNoPause) {
    for (const char* delay : {"DELAY=-1", "DELAY=-32768"}) {
        SCOPED_TRACE(delay);
        const ScenarioRun run = Play("0123456789", delay);
        EXPECT_EQ(run.State(1)["editor"], "0123456789");
        EXPECT_LT(Elapsed(run), 50);
    }
}

TEST(PlayTiming, HugeWaitsEndAndNegativeOnesDoNotPause) {
    // 2^31 - 1 ms is waited out in virtual time; 4294967295 is -1 as a 32-bit value.
    const ScenarioRun run = Play("a[W2147483647]b[W4294967295]c[W-5]d", "DELAY=0");
    EXPECT_EQ(run.State(1)["editor"], "abcd");
    EXPECT_GE(Elapsed(run), 2147483648);
    EXPECT_LT(Elapsed(run), 2147483648 + 100);
}

TEST(PlayLimits, MacroFileLineKeepsItsFirst4095Characters) {
    const std::string line(5000, 'q');
    const ScenarioRun run = RunScript(
        "type $$long \n",
        {.files = {{"MACRO/long.KMA", line + "\n\rz\n\r"}, {"_zo_keys.ini", "[ZO_KEYS]\nDELAY=0\n"}}});
    ASSERT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.FinalState()["editor"], std::string(4095, 'q') + "z");
}

}  // namespace
}  // namespace zo::test
