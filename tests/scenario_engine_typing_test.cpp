// The typed word where a script file cannot say it: a word longer than the limit, and the virtual time the
// playback takes. The rest of the typing scenarios are files under tests/scenarios/typing.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/scenario.h"

namespace zo::test {
namespace {

TEST(Typing, OverlongWordKeepsItsFirst255Characters) {
    const std::string letters(300, 'q');
    const ScenarioRun run =
        RunScript("type " + letters + "\nprint\ntype  ab \n", {.files = {{"DEF/cpp.kdf", "ab=X\r\n"}}});
    ASSERT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.State(0)["line2"], std::string(255, 'q'));
    EXPECT_EQ(run.FinalState()["editor"], letters + " X");
}

TEST(Typing, TenCharactersWithDelay50TakeHalfASecond) {
    // Three backspaces and ten characters, each followed by its pause; with DELAY 0 each still waits for the
    // tick count to move.
    const char* script = "print\ntype ab \nprint\n";
    for (const int delay : {0, 50}) {
        SCOPED_TRACE(delay);
        const ScenarioRun run = RunScript(
            script, {.files = {{"DEF/cpp.kdf", "ab=0123456789\r\n"},
                               {"_zo_keys.ini", "[ZO_KEYS]\nDELAY=" + std::to_string(delay) + "\n"}}});
        ASSERT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.State(1)["editor"], "0123456789");
        const int elapsed = run.State(1)["tick"].get<int>() - run.State(0)["tick"].get<int>();
        EXPECT_GE(elapsed, 10 * delay);
        EXPECT_GE(elapsed, 13 * (delay + 1));
        if (delay == 0) {
            EXPECT_LT(elapsed, 100);
        }
    }
}

}  // namespace
}  // namespace zo::test
