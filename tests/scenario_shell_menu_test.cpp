// The DEF File commands, their captions and check mark, a definition file that cannot be opened, and
// Sleep, through the scenario runner.
#include <gtest/gtest.h>

#include "tests/support/scenario.h"

namespace zo::test {
namespace {

using nlohmann::json;

// Each file has its own abbreviation, so what expands tells which file is loaded.
const ScenarioSetup kTwoFiles{
    .files = {{"DEF/cpp.kdf", "c1=from-cpp\r\n"}, {"DEF/doc.kdf", "d1=from-doc\r\n"}}};

// Gives the ids of the checked entries in ascending order, because json objects keep their keys
// sorted. Comparing the result with a one-element list proves that the old mark was removed as
// well as the new one set.
std::vector<std::string> CheckedItems(const json& state) {
    std::vector<std::string> checked;
    for (const auto& [id, item] : state["menu"].items()) {
        if (item["checked"]) checked.push_back(id);
    }
    return checked;
}

TEST(ScenarioShellMenu, DefFileCommandsMoveTheCheckMarkAndLoadTheFile) {
    // The last menu 103 comes after the final print, so its effect is seen in the settings file
    // alone.
    const ScenarioRun run = RunScript(
        "menu 103\n"
        "type c1 d1 \n"
        "print\n"
        "menu 101\n"
        "type c1 \n"
        "print\n"
        "menu 103\n",
        kTwoFiles);
    ASSERT_EQ(run.exitStatus, 0);
    const json third = run.State(0);
    EXPECT_EQ(CheckedItems(third), std::vector<std::string>{"103"});
    EXPECT_EQ(third["editor"], "c1 from-doc");
    const json first = run.State(1);
    EXPECT_EQ(CheckedItems(first), std::vector<std::string>{"101"});
    // The editor is not cleared between the steps: "c1 from-doc" is left from before, and the
    // reloaded cpp.kdf adds "from-cpp".
    EXPECT_EQ(first["editor"], "c1 from-docfrom-cpp");
    // Command 103 is stored as 3, counting the definition files from 1.
    EXPECT_NE(run.ReadFile("_zo_keys.ini").find("CURRENT=3\r\n"), std::string::npos);
    EXPECT_TRUE(run.All("messagebox").empty());
}

TEST(ScenarioShellMenu, CaptionsComeFromTheEntriesWithAComma) {
    // Entries 1 and 3 are left out and keep their default captions. Entry 4 has no comma and gets
    // the numbered fallback, while entry 5 has nothing before its comma and gets an empty caption.
    const std::string ini =
        "[DEFINITION]\r\nFNAME2=Second,doc.kdf\r\nFNAME4=no comma here\r\nFNAME5=,cpp.kdf\r\nCURRENT=2\r\n";
    ScenarioSetup setup = kTwoFiles;
    setup.files.emplace_back("_zo_keys.ini", ini);
    const ScenarioRun run = RunScript("type d1 \nprint\n", setup);
    ASSERT_EQ(run.exitStatus, 0);
    const json state = run.State(0);
    const json& menu = state["menu"];
    EXPECT_EQ(menu["101"]["caption"], "CPP");
    EXPECT_EQ(menu["102"]["caption"], "Second");
    EXPECT_EQ(menu["103"]["caption"], "DOC");
    EXPECT_EQ(menu["104"]["caption"], "DEF File &4");
    EXPECT_EQ(menu["105"]["caption"], "");
    EXPECT_EQ(CheckedItems(state), std::vector<std::string>{"102"});
    // CURRENT=2 selects the second entry at start, so doc.kdf is loaded without any menu command.
    EXPECT_EQ(state["editor"], "from-doc");
}

TEST(ScenarioShellMenu, MissingDefinitionFileGivesFileErrorAndAnEmptyTable) {
    ScenarioSetup setup = kTwoFiles;
    // The first entry keeps its default cpp.kdf, which exists, so the start itself raises no box.
    setup.files.emplace_back("_zo_keys.ini", "[DEFINITION]\r\nFNAME3=DOC,nothere.kdf\r\n");
    // The command for the file already current loads it again: a second box.
    const ScenarioRun run = RunScript("menu 103\nclick 1\nmenu 103\nclick 1\ntype c1 \nprint\n", setup);
    ASSERT_EQ(run.exitStatus, 0);
    const json box{{"event", "messagebox"},
                   {"text", run.folder + "DEF/nothere.kdf"},
                   {"caption", "FILE ERROR"},
                   {"style", 0},
                   {"owned", false}};
    // Comparing the whole list proves there are two boxes and no others.
    EXPECT_EQ(run.All("messagebox"), std::vector<json>({box, box}));
    const json state = run.State(0);
    // The failed file still becomes the current one, in the menu and in the settings.
    EXPECT_EQ(CheckedItems(state), std::vector<std::string>{"103"});
    // c1 stays as typed: the table loaded from cpp.kdf at start does not survive the failed load.
    EXPECT_EQ(state["editor"], "c1 ");
    EXPECT_NE(run.ReadFile("_zo_keys.ini").find("CURRENT=3\r\n"), std::string::npos);
}

TEST(ScenarioShellMenu, SleepFreezesTheEngineAndCarriesTheCheckMark) {
    // Both hotkeys are tapped while asleep, to show that they neither switch the engine nor start
    // a recording.
    const ScenarioRun run = RunScript(
        "menu 111\n"
        "type c1 \n"
        "tap F12\n"
        "tap SHIFT+F11\n"
        "print\n"
        "menu 111\n"
        "type c1 \n"
        "print\n",
        kTwoFiles);
    ASSERT_EQ(run.exitStatus, 0);
    const json asleep = run.State(0);
    EXPECT_TRUE(asleep["sleeping"]);
    EXPECT_TRUE(asleep["menu"]["111"]["checked"]);
    EXPECT_EQ(asleep["editor"], "c1 ");
    // F12 would have turned this off had it been acted on.
    EXPECT_TRUE(asleep["replaceOn"]);
    EXPECT_FALSE(asleep["recording"]);
    EXPECT_TRUE(run.All("beep").empty());
    const json awake = run.State(1);
    EXPECT_FALSE(awake["sleeping"]);
    EXPECT_FALSE(awake["menu"]["111"]["checked"]);
    // "c1 " is left from the sleeping phase; the second c1 expands, so waking needs no reload by
    // the user.
    EXPECT_EQ(awake["editor"], "c1 from-cpp");
}

}  // namespace
}  // namespace zo::test
