// zo_sim with a program folder given relative to the working directory.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/scenario.h"
#include "tests/support/shell_command.h"

namespace zo::test {
namespace {

using nlohmann::json;

TEST(ScenarioShellRunner, DismissClosesWhatIsOnTopAndIsHarmlessWhenNothingIsOpen) {
    // A bare dismiss is tried with nothing open, on Preferences, on the overwrite box and on the
    // file dialog behind it. With a number it gives that answer instead, here 6 for Yes.
    const ScenarioRun run = RunScript(
        "dismiss\n"
        "tap SHIFT+F11\ntype ab\ntap SHIFT+F11\n"
        "tap CTRL+F11\nfile MACRO/sample.KMA\n"  // exists: the overwrite box asks
        "dismiss 6\n"                            // Yes
        "dismiss\ndismiss\n"
        "menu 197\ndismiss\n"
        "tap CTRL+F11\nfile MACRO/sample.KMA\ndismiss\ndismiss\n"  // No, then the file dialog is cancelled
        "print\n");
    ASSERT_EQ(run.exitStatus, 0);
    EXPECT_TRUE(run.All("error").empty());
    // The recording got in through the Yes answer.
    EXPECT_EQ(run.ReadFile("MACRO/sample.KMA"), "ab\n\r");
    // Preferences is the one counted here; file dialogs and message boxes are reported as other
    // events.
    EXPECT_EQ(run.All("dialog").size(), 1u);
    EXPECT_EQ(run.State(0)["lastMacro"], run.folder + "MACRO/sample.KMA");
}

TEST(ScenarioShellRunner, ClearEmptiesTheEditor) {
    const ScenarioRun run = RunScript("type one\ntap ENTER\ntype two\nclear\ntype x\nprint\n");
    ASSERT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.State(0)["editor"], "x");
}

TEST(ScenarioShellRunner, KeysTheScriptHoldsAreNotTheProgramsToRelease) {
    // Starts with a dummy entry, so an empty vector at the end proves that the run wrote its
    // result.
    std::vector<std::uint8_t> leftDown{0xFF};
    sim::ScenarioOptions options;
    options.programFolder = FreshFolder();
    options.keysLeftDown = &leftDown;
    // SHIFT is still down when the script ends. It was pressed by the script, so it must not be
    // reported as left down by the program.
    std::istringstream script("down SHIFT\ndown a\nup a\n");
    std::ostringstream out;
    EXPECT_EQ(sim::RunScenario(options, script, out), 0);
    EXPECT_TRUE(leftDown.empty());
}

TEST(ScenarioShellRunner, FileCommandWorksWithARelativeProgramFolder) {
    const std::string parent = FreshFolder();
    const std::string script = parent + "script.txt";
    // The script lies in the parent folder because the shell changes to it before redirecting
    // input.
    WriteFile(script, "tap SHIFT+F11\ntype ab\ntap SHIFT+F11\ntap CTRL+F11\nfile MACRO/mine.KMA\nprint\n");
    WriteFile(parent + "prog/MACRO/sample.KMA", "x\n\r");
    WriteFile(parent + "prog/DEF/cpp.kdf", "c1=from-cpp\r\n");
    // "prog" is passed as a relative name on purpose; the quotes keep paths with spaces in one
    // piece.
    const std::string command =
        "cd '" + parent + "' && '" + std::string(ZO_BIN_DIR) + "/zo_sim' prog < script.txt 2>/dev/null";
    const ShellResult result = RunShell(command);
    EXPECT_EQ(result.status, 0);
    std::istringstream lines(result.output);
    json state;
    for (std::string line; std::getline(lines, line);) {
        // With exceptions off, a line that is not JSON gives a discarded value, and the value call
        // below then throws and fails the test.
        const json e = json::parse(line, nullptr, false);
        EXPECT_NE(e.value("event", ""), "messagebox") << line;
        // Keeps the first state, which is the one from print, and ignores later ones.
        if (e.value("event", "") == "state" && state.is_null()) state = e;
    }
    // The path is reported in full, although the folder was given as a relative name.
    EXPECT_EQ(state["lastMacro"], parent + "prog/MACRO/mine.KMA");
    // No scenario is run through this object; it just lends ReadFile the right folder.
    ScenarioRun files;
    files.folder = parent + "prog/";
    EXPECT_EQ(files.ReadFile("MACRO/mine.KMA"), "ab\n\r");
}

}  // namespace
}  // namespace zo::test
