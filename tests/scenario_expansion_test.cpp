/*
 * Types an abbreviation and a space in one simulated run, then checks the editor, the reported
 * state and the settings file left behind.
 */
#include <gtest/gtest.h>

#include "tests/support/scenario.h"

namespace zo::test {
namespace {

const char* kKdf = "; test definitions\r\nab=expanded\r\nsig=Best regards[CR]Ann\r\n";

TEST(ScenarioExpansion, AbbreviationAndSpaceGiveTheExpansionFromAColdStart) {
    const ScenarioRun run = RunScript("type say ab \nprint\n", {.files = {{"DEF/cpp.kdf", kKdf}}});
    ASSERT_EQ(run.exitStatus, 0);
    const auto state = run.State(0);
    // "say" has no definition, so it stays; "ab" and the space that triggers it both give way to
    // "expanded".
    EXPECT_EQ(state["editor"], "say expanded");
    EXPECT_EQ(state["lastReplace"], "ab");
    EXPECT_EQ(state["lastStatus"], "Ok");
    EXPECT_EQ(state["status"], "ST101");
    EXPECT_EQ(state["frameIcon"], "ST101");
    EXPECT_TRUE(run.ReadFile("_zo_keys.ini").find("[DEFINITION]") != std::string::npos);
}

}  // namespace
}  // namespace zo::test
