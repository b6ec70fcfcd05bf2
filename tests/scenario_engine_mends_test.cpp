// Where the program mends what its first form got wrong, in the cases a scenario file cannot set up: a
// macro path built under an empty PATH plays as it stands (the working folder matters), and definition
// files written by editors on Linux (line feeds, UTF-8 bytes) read as their author meant. The [PAUSE]
// box's usable menu and the held-back record hotkey are scenario files (tests/scenarios).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/scenario.h"

namespace zo::test {
namespace {

using nlohmann::json;

// PATH present but empty: DEF and MACRO are found relative to the working folder, for "$$name", the play
// hotkey that plays it again, and "[.name]" alike.
TEST(ScenarioEngineMends, MacroPathsUnderAnEmptyPathPlayAsTheyStand) {
    const std::string before = std::filesystem::current_path().string();
    ScenarioRun run;
    {
        const std::string folder = FreshFolder();
        WriteFile(folder + "DEF/cpp.kdf", "nest=<[.greet]>\r\n");
        WriteFile(folder + "MACRO/greet.KMA", "Hello\r\n");
        std::filesystem::current_path(folder);
        // The program's own folder holds only the settings; what PATH finds lies in the working folder.
        run = RunScript("type $$greet \nprint\ntap F11\nprint\ntype nest \nprint\n",
                        {.sampleData = false, .files = {{"_zo_keys.ini", "[ZO_KEYS]\r\nPATH=\r\n"}}});
        std::filesystem::current_path(before);
    }
    ASSERT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.State(0)["editor"], "Hello");
    EXPECT_EQ(run.State(0)["lastStatus"], "play macro OK");
    EXPECT_EQ(run.State(0)["lastMacro"], "MACRO/greet.KMA");
    EXPECT_EQ(run.State(1)["editor"], "HelloHello");
    EXPECT_EQ(run.State(1)["lastStatus"], "play macro OK");
    EXPECT_EQ(run.State(2)["editor"], "HelloHello<Hello>");
}

TEST(ScenarioEngineMends, DefinitionFilesFromLinuxEditorsExpandAsWritten) {
    // UTF-8, line feeds only, no final line end; typed on a keyboard that has these letters.
    const ScenarioRun run =
        RunScript("type gr \ntype x \nprint\n", {.layout = sim::LayoutId::German,
                                                 .files = {{"DEF/cpp.kdf",
                                                            "; mine\ngr=Gr\xC3\xBC\xC3\x9F"
                                                            "e\nx=\xC3\xA4"}}});
    ASSERT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.State(0)["editor"],
              "Gr\xC3\xBC\xC3\x9F"
              "e\xC3\xA4");
    EXPECT_TRUE(run.All("messagebox").empty());
}

TEST(ScenarioEngineMends, CharactersWindows1252LacksAreReportedNotDropped) {
    const std::string kdf =
        "\xEF\xBB\xBFpl=\xC5\x81\xC3\xBC"
        "d\xC5\xBA\r\nok=fine\r\n";
    // The box comes once for the file as it is: choosing it again (or a Preferences OK) shows none.
    const ScenarioRun run = RunScript("click 1\ntype pl \nprint\nmenu 101\nprint\n",
                                      {.layout = sim::LayoutId::German, .files = {{"DEF/cpp.kdf", kdf}}});
    ASSERT_EQ(run.exitStatus, 0);
    const auto boxes = run.All("messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]["caption"], "DEF FILE");
    // The characters themselves, and their code points.
    EXPECT_EQ(boxes[0]["text"], run.folder +
                                    "DEF/cpp.kdf\nThis UTF-8 file holds characters that Windows-1252 "
                                    "lacks; each types as \"?\":\nline 1: \xC5\x81 (U+0141)\nline 1: "
                                    "\xC5\xBA (U+017A)");
    EXPECT_EQ(boxes[0]["style"], 0);
    // The fact stands on the status line meanwhile.
    const std::string notice = "DEF FILE: cpp.kdf has 2 characters that type as \"?\" (line 1: U+0141)";
    EXPECT_EQ(run.State(1)["chrome"]["notices"], nlohmann::json::array({notice}));
    std::string ini = run.ReadFile("_zo_keys.ini");
    EXPECT_NE(ini.find("REPORTED_DEF_FILES="), std::string::npos) << ini;
    ini.erase(ini.find("PATH="),
              ini.find('\n', ini.find("PATH=")) + 1 - ini.find("PATH="));  // its own folder

    // A later start with the file unchanged: the notice, no box; a change of the file: the box again.
    const ScenarioRun later = RunScript("print\n", {.files = {{"DEF/cpp.kdf", kdf}, {"_zo_keys.ini", ini}}});
    EXPECT_TRUE(later.All("messagebox").empty());
    EXPECT_EQ(later.State(0)["chrome"]["notices"], nlohmann::json::array({notice}));
    const ScenarioRun changed =
        RunScript("print\n", {.files = {{"DEF/cpp.kdf", kdf + "x=\xE2\x86\x92\r\n"}, {"_zo_keys.ini", ini}}});
    ASSERT_EQ(changed.All("messagebox").size(), 1u);
    EXPECT_NE(changed.All("messagebox")[0]["text"].get<std::string>().find("line 3: \xE2\x86\x92 (U+2192)"),
              std::string::npos);
    EXPECT_EQ(run.State(0)["editor"],
              "?\xC3\xBC"
              "d?");
}

}  // namespace
}  // namespace zo::test
