// Recording, Save, Load and playing back through the scenario runner, with the bytes and modes of the
// files checked.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/scenario.h"

namespace zo::test {
namespace {

using nlohmann::json;

// Relative to the program folder: ReadFile takes it as it stands, while ModeOf and the lastMacro
// checks need run.folder in front.
const char* kScratch = "MACRO/_ZO_KNEW.KMA";

// Gives the permission bits, or -1 when the file cannot be examined, which no masked mode can
// equal. A missing file therefore fails the comparison with 0600.
int ModeOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return -1;
    return static_cast<int>(info.st_mode & 0777);
}

TEST(ScenarioShellMacro, RecordSaveLoadAndPlayRoundTrip) {
    const ScenarioRun run = RunScript(
        "tap SHIFT+F11\n"
        "type ab\n"
        "tap ENTER\n"
        "type cd\n"
        "print\n"  // 0: recording
        "tap SHIFT+F11\n"
        "print\n"  // 1: stopped
        "tap CTRL+F11\n"
        "file MACRO/mine.KMA\n"
        "print\n"  // 2: saved
        "tap SHIFT+F11\n"
        "type zz\n"
        "tap SHIFT+F11\n"
        "print\n"  // 3: a second recording
        "tap ALT+F11\n"
        "file MACRO/mine.KMA\n"
        "print\n"  // 4: loaded
        "tap F11\n"
        "print\n");  // 5: played
    ASSERT_EQ(run.exitStatus, 0);
    // run.folder ends with a slash, so the names are simply appended.
    const std::string scratch = run.folder + kScratch, mine = run.folder + "MACRO/mine.KMA";

    const json recording = run.State(0);
    EXPECT_TRUE(recording["recording"]);
    EXPECT_EQ(recording["status"], "ST111");
    EXPECT_TRUE(recording["menu"]["201"]["checked"]);
    EXPECT_EQ(recording["line2"], "d");
    // The scratch file counts as the last macro as soon as recording starts, not when it stops.
    EXPECT_EQ(recording["lastMacro"], scratch);

    const json stopped = run.State(1);
    EXPECT_FALSE(stopped["recording"]);
    EXPECT_EQ(stopped["status"], "ST101");
    EXPECT_FALSE(stopped["menu"]["201"]["checked"]);

    // The dialogs come in script order: the save from CTRL+F11, then the open from ALT+F11. Two
    // are required before either is indexed.
    const auto dialogs = run.All("filedialog");
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0], json({{"event", "filedialog"},
                                {"kind", "save"},
                                {"dir", run.folder + "MACRO"},
                                {"filter", "MACRO|*.KMA|ALL|*.*|"},
                                {"flags", 0x880E}}));
    EXPECT_EQ(dialogs[1], json({{"event", "filedialog"},
                                {"kind", "open"},
                                {"dir", run.folder + "MACRO"},
                                {"filter", "MACRO|*.KMA|ALL|*.*|"},
                                {"flags", 0x100E}}));

    // Saving makes the chosen file the last macro, so the scratch file is no longer what F11 would
    // play.
    EXPECT_EQ(run.State(2)["lastMacro"], mine);
    // The later recording replaced only the scratch file, and became the last macro.
    EXPECT_EQ(run.State(3)["lastMacro"], scratch);
    EXPECT_EQ(run.State(4)["lastMacro"], mine);
    // Enter is stored as [ENTER] followed by a line feed and carriage return, and stopping adds
    // one more such pair. That order is the reverse of the line ends in the settings file.
    EXPECT_EQ(run.ReadFile("MACRO/mine.KMA"), "ab[ENTER]\n\rcd\n\r");
    EXPECT_EQ(run.ReadFile(kScratch), "zz\n\r");
    // Both hold the user's keystrokes.
    EXPECT_EQ(ModeOf(scratch), 0600);
    EXPECT_EQ(ModeOf(mine), 0600);

    const json played = run.State(5);
    // The editor already holds "ab", a line end, "cd" and "zz" from the two recordings. F11 adds
    // the loaded macro, not the later "zz". The pair that closes the file types nothing, so the
    // text ends in "cd".
    EXPECT_EQ(played["editor"], "ab\ncdzzab\ncd");
    EXPECT_EQ(played["lastStatus"], "play macro OK");
    EXPECT_TRUE(run.All("error").empty());
    // The loaded path must also reach the settings file, with nothing after it on the line.
    EXPECT_NE(run.ReadFile("_zo_keys.ini").find("LAST_MACRO=" + mine + "\r\n"), std::string::npos);
}

TEST(ScenarioShellMacro, MenuRecordingTogglesTheRecordingAndItsCheckMark) {
    // The same menu command starts and stops the recording, so x is the one key between the two.
    const ScenarioRun run = RunScript("menu 201\nprint\ntype x\nmenu 201\nprint\n");
    ASSERT_EQ(run.exitStatus, 0);
    EXPECT_TRUE(run.State(0)["recording"]);
    EXPECT_TRUE(run.State(0)["menu"]["201"]["checked"]);
    EXPECT_FALSE(run.State(1)["recording"]);
    EXPECT_FALSE(run.State(1)["menu"]["201"]["checked"]);
    EXPECT_EQ(run.ReadFile(kScratch), "x\n\r");
}

struct EngineCase {
    const char* name;
    const char* before;  // what runs before the recording starts
    // Expected engine state after the stop, equal to the state before the recording.
    bool onAfterStop;
};

class ScenarioShellRecordingEngine : public ::testing::TestWithParam<EngineCase> {};

// The script prints once during the recording and once after it. State 0 must look the same in
// both cases, and state 1 shows whether the earlier engine setting came back.
TEST_P(ScenarioShellRecordingEngine, RecordingRunsWithTheEngineOnAndStopRestoresIt) {
    const EngineCase& c = GetParam();
    const ScenarioRun run = RunScript(std::string(c.before) + "tap SHIFT+F11\nprint\ntap SHIFT+F11\nprint\n");
    ASSERT_EQ(run.exitStatus, 0);
    EXPECT_TRUE(run.State(0)["replaceOn"]);
    EXPECT_EQ(run.State(0)["status"], "ST111");
    EXPECT_EQ(run.State(1)["replaceOn"], c.onAfterStop);
    EXPECT_EQ(run.State(1)["status"], c.onAfterStop ? "ST101" : "ST001");
    // No key is typed between start and stop, so the file holds just the closing pair. The hotkey
    // itself leaves no trace in it.
    EXPECT_EQ(run.ReadFile(kScratch), "\n\r");
}

INSTANTIATE_TEST_SUITE_P(Cases, ScenarioShellRecordingEngine,
                         ::testing::Values(EngineCase{"EngineOn", "", true},
                                           EngineCase{"EngineOff", "tap F12\n", false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ScenarioShellMacro, RecordingStillRunningAtTheEndIsStoppedAndClosed) {
    // The script has no stop, so the end of the run must finish the recording, write the closing
    // pair and clear the check mark.
    const ScenarioRun run = RunScript("tap SHIFT+F11\ntype xy\n");
    ASSERT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.ReadFile(kScratch), "xy\n\r");
    EXPECT_EQ(ModeOf(run.folder + kScratch), 0600);
    const json last = run.FinalState();
    EXPECT_FALSE(last["recording"]);
    EXPECT_FALSE(last["menu"]["201"]["checked"]);
    EXPECT_NE(run.ReadFile("_zo_keys.ini").find("LAST_MACRO=" + run.folder + kScratch), std::string::npos);
}

TEST(ScenarioShellMacro, LoadAndSaveDuringARecordingShowNoDialog) {
    // Save and Load are each tried by hotkey and by menu while recording. No file or escape
    // command follows, since no dialog should be waiting for one.
    const ScenarioRun run = RunScript(
        "tap SHIFT+F11\ntap CTRL+F11\ntap ALT+F11\nmenu 202\nmenu 203\ntype q\n"
        "tap SHIFT+F11\nprint\n");
    ASSERT_EQ(run.exitStatus, 0);
    EXPECT_TRUE(run.All("filedialog").empty());
    EXPECT_TRUE(run.All("error").empty());
    EXPECT_EQ(run.State(0)["lastMacro"], run.folder + kScratch);
    // None of the hotkeys was recorded.
    EXPECT_EQ(run.ReadFile(kScratch), "q\n\r");
}

TEST(ScenarioShellMacro, SaveWithoutARecordingReportsAndTouchesNothing) {
    // mine.KMA exists: the save dialog asks before replacing it, and the user says yes (6).
    const ScenarioRun run = RunScript("menu 203\nfile MACRO/mine.KMA\nclick 6\nprint\n",
                                      {.files = {{"MACRO/mine.KMA", "old\n\r"}}});
    ASSERT_EQ(run.exitStatus, 0);
    // The overwrite question is the one box of the run. The failed save is reported through
    // lastStatus, not through a second box.
    ASSERT_EQ(run.All("messagebox").size(), 1u);
    EXPECT_EQ(run.All("messagebox")[0]["caption"], "Save As");
    const json state = run.State(0);
    EXPECT_EQ(state["lastStatus"], "macro open file error when saving");
    EXPECT_EQ(state["status"], "ST100");
    EXPECT_EQ(state["lastMacro"], "NO MACRO USED");
    // Yes to the overwrite question must not empty the old file when there is no recording to
    // copy.
    EXPECT_EQ(run.ReadFile("MACRO/mine.KMA"), "old\n\r");
    // The engine came back on while the last result stands as failed: the exclamation beep.
    const auto beeps = run.All("beep");
    // back() on an empty vector is undefined, so the test stops here if there was no beep.
    ASSERT_FALSE(beeps.empty());
    EXPECT_EQ(beeps.back()["type"], 0x30);
}

struct CancelCase {
    const char* name;
    const char* script;
};

class ScenarioShellFileDialogCancel : public ::testing::TestWithParam<CancelCase> {};

// Each case records first, so there is a last macro that a careless cancel could overwrite.
TEST_P(ScenarioShellFileDialogCancel, LeavesTheLastMacroAndTheFilesAsTheyWere) {
    const ScenarioRun run =
        RunScript(std::string("tap SHIFT+F11\ntype ab\ntap SHIFT+F11\n") + GetParam().script + "print\n");
    ASSERT_EQ(run.exitStatus, 0);
    // Proves that the dialog really opened; without it the checks below would also pass for a
    // command that did nothing.
    EXPECT_EQ(run.All("filedialog").size(), 1u);
    const json state = run.State(0);
    EXPECT_EQ(state["lastMacro"], run.folder + kScratch);
    // The engine must be on again once the dialog has been cancelled.
    EXPECT_TRUE(state["replaceOn"]);
    EXPECT_EQ(run.ReadFile("MACRO/mine.KMA"), "");
}

// Save and Load are each cancelled in two ways: by hotkey with Escape, and by menu with button 2.
INSTANTIATE_TEST_SUITE_P(Cases, ScenarioShellFileDialogCancel,
                         ::testing::Values(CancelCase{"SaveEscape", "tap CTRL+F11\nescape\n"},
                                           CancelCase{"SaveCancel", "menu 203\nclick 2\n"},
                                           CancelCase{"LoadEscape", "tap ALT+F11\nescape\n"},
                                           CancelCase{"LoadCancel", "menu 202\nclick 2\n"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ScenarioShellMacro, RecordingWithoutAMacroFolderFails) {
    // The setup brings a definition file but no MACRO folder, so the start succeeds and creating
    // the scratch file is what fails.
    const ScenarioRun run = RunScript("tap SHIFT+F11\nprint\n",
                                      {.sampleData = false, .files = {{"DEF/cpp.kdf", "ab=expanded\r\n"}}});
    ASSERT_EQ(run.exitStatus, 0);
    const json state = run.State(0);
    EXPECT_EQ(state["lastStatus"], "macro open file error when recording");
    EXPECT_EQ(state["status"], "ST100");
    EXPECT_FALSE(state["recording"]);
    EXPECT_FALSE(state["menu"]["201"]["checked"]);
    // A recording that could not start must not become the last macro.
    EXPECT_EQ(state["lastMacro"], "NO MACRO USED");
}

}  // namespace
}  // namespace zo::test
