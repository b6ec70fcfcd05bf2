// What every front end shows around the frame, as the headless front end behind zo_sim has it: the status
// text with what the program knows besides, sleep, the current definition file, the macro the play hotkey
// plays, the first-run hint and what the start found (a PATH that is gone, hotkeys that name no key).
#include <gtest/gtest.h>

#include "tests/support/scenario.h"

namespace zo::test {
namespace {

using nlohmann::json;

const char* kKdf = "inc=#include <[CRSR]>\r\nbad=x[NOPE]y\r\nopen=ab[ not closed\r\n";

TEST(ScenarioShellChrome, FirstRunShowsTheHintUntilTheFirstExpansion) {
    const ScenarioRun run = RunScript("print\ntype inc \nprint\n", {.files = {{"DEF/cpp.kdf", kKdf}}});
    ASSERT_EQ(run.exitStatus, 0);
    // A phrase everybody knows, from the phrase file of the samples when the current file has none.
    EXPECT_EQ(run.State(0)["chrome"]["hint"],
              "Try it in any application: choose ZO > TXT, type brb and a space (\"be right back\")");
    EXPECT_EQ(run.State(1)["chrome"]["hint"], "");
    // A current file with a phrase names its own; without a phrase anywhere, the abbreviations are named.
    const ScenarioRun own = RunScript("print\n", {.files = {{"DEF/cpp.kdf", "x=[F1]\r\nty=thank you \r\n"}}});
    EXPECT_EQ(own.State(0)["chrome"]["hint"],
              "Try it in any application: type ty and a space (\"thank you\")");
    const ScenarioRun none = RunScript("print\n", {.sampleData = false, .files = {{"DEF/cpp.kdf", kKdf}}});
    EXPECT_EQ(none.State(0)["chrome"]["hint"], "Try it: type inc and a space (or bad, open)");
    // A later run (the settings file exists now) shows none.
    const ScenarioRun later =
        RunScript("print\n", {.files = {{"DEF/cpp.kdf", kKdf}, {"_zo_keys.ini", "[ZO_KEYS]\r\n"}}});
    EXPECT_EQ(later.State(0)["chrome"]["hint"], "");
}

TEST(ScenarioShellChrome, StatusCurrentFilesAndSleepFollowTheProgram) {
    const ScenarioRun run = RunScript(
        "print\ntype bad \nprint\ntype open \nprint\nmenu 103\nmenu 111\nprint\nmenu 111\nmenu 101\ntype inc "
        "\nprint\n",
        {.files = {{"DEF/cpp.kdf", kKdf},
                   {"_zo_keys.ini", "[ZO_KEYS]\r\nLAST_MACRO=/x/MACRO/greet.KMA\r\n"}}});
    ASSERT_EQ(run.exitStatus, 0);
    const json start = run.State(0)["chrome"];
    EXPECT_EQ(start["status"], "Everything OK");
    EXPECT_FALSE(start["failed"]);
    EXPECT_FALSE(start["asleep"]);
    EXPECT_EQ(start["definition"], "CPP");
    EXPECT_EQ(start["definitionFile"], "cpp.kdf");
    EXPECT_EQ(start["playKey"], "[F11]");
    EXPECT_EQ(start["playMacro"], "/x/MACRO/greet.KMA");
    EXPECT_EQ(start["tooltip"],
              "ZO Keys\nDefinitions: CPP (cpp.kdf)\nF11 plays: greet.KMA\nStatus: Everything OK");

    // The stored text stays the program's own; which command, and where it stood, go beside it.
    const json bad = run.State(1)["chrome"];
    EXPECT_EQ(run.State(1)["lastStatus"], "[] command unknown");
    EXPECT_EQ(bad["status"], "[] command unknown");
    EXPECT_EQ(bad["detail"], "[NOPE] in the expansion of bad");
    EXPECT_TRUE(bad["failed"]);
    EXPECT_EQ(run.State(2)["chrome"]["detail"], "in the expansion of open");

    const json asleep = run.State(3)["chrome"];
    EXPECT_TRUE(asleep["asleep"]);
    EXPECT_EQ(asleep["definition"], "DOC");
    EXPECT_EQ(asleep["definitionFile"], "doc.kdf");
    EXPECT_EQ(asleep["tooltip"].get<std::string>().substr(0, 16), "ZO Keys (asleep)");

    // Awake again; a good expansion clears the failure and its detail.
    const json after = run.State(4)["chrome"];
    EXPECT_FALSE(after["asleep"]);
    EXPECT_EQ(after["status"], "Ok");
    EXPECT_EQ(after["detail"], "");
    EXPECT_FALSE(after["failed"]);
}

TEST(ScenarioShellChrome, ErrorInAMacroFileNamesItsFileAndLine) {
    // The file's end stores "play macro OK" over its errors, as it always did; a [$name] inside an
    // expansion keeps its error, and says which expansion it stood in.
    const ScenarioRun run =
        RunScript("type outer \nprint\n", {.files = {{"DEF/cpp.kdf", "outer=a[$inner]\r\ninner=b[Q]\r\n"}}});
    ASSERT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.State(0)["chrome"]["detail"], "[Q] in the expansion of outer");
}

TEST(ScenarioShellChrome, StartNoticesNameTheFolderInUseAndHotkeysThatNameNoKey) {
    const ScenarioRun run = RunScript(
        "print\ntype inc \nprint\n",
        {.files = {{"DEF/cpp.kdf", kKdf},
                   {"_zo_keys.ini",
                    "[ZO_KEYS]\r\nPATH=/no/such/zo/folder/\r\nPLAY_MACRO_KEY=F11\r\nREPLACE_KEY=\r\n"}}});
    ASSERT_EQ(run.exitStatus, 0);
    const json notices = run.State(0)["chrome"]["notices"];
    ASSERT_EQ(notices.size(), 2u) << notices;  // an empty hotkey is off on purpose: nothing to say
    EXPECT_EQ(notices[0], "PATH=/no/such/zo/folder/ does not exist: DEF and MACRO are those of " +
                              run.folder + " for this run (PATH=??? follows the program's folder)");
    EXPECT_EQ(
        notices[1],
        "PLAY_MACRO_KEY=F11 names no key: that hotkey is off (write it as \"[F11]\", \"[SHIFT][F11]\")");
    // The program's own folder is used: the abbreviation of its DEF expands, and no FILE ERROR is shown.
    EXPECT_EQ(run.State(1)["editor"], "#include <>");
    EXPECT_TRUE(run.All("messagebox").empty());
    // PATH goes back as it was read, so that the folder the user named stays named.
    EXPECT_NE(run.ReadFile("_zo_keys.ini").find("PATH=/no/such/zo/folder/\r\n"), std::string::npos)
        << run.ReadFile("_zo_keys.ini");
}

TEST(ScenarioShellChrome, HelpAsksForTheManualBesideTheProgram) {
    const ScenarioRun run = RunScript("menu 998\n", {.files = {{"DEF/cpp.kdf", kKdf}}});
    const auto help = run.All("help");
    ASSERT_EQ(help.size(), 2u);  // the index, then the end of the program tells the viewer it is done
    EXPECT_EQ(help[0]["command"], 3);
    EXPECT_EQ(help[0]["file"], run.folder + "zo_keys.hlp");
    EXPECT_EQ(help[0]["manual"], run.folder + "zo_keys.md");
    EXPECT_EQ(help[1]["command"], 2);
    EXPECT_FALSE(run.ReadFile("zo_keys.md").empty()) << "the manual is laid down with the samples";
}

}  // namespace
}  // namespace zo::test
