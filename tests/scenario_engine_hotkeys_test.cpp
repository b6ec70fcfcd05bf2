// The five hotkeys, the engine's switch and its beeps, Sleep, and the playbacks they start, as a user
// meets them on the simulated desktop.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/scenario.h"

namespace zo::test {
namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

const Files kMacros = {
    {"MACRO/hi.KMA", "Hi there[ENTER]\n\rbye\n\r"},
    {"MACRO/abc.KMA", "abc\n\r"},
    {"MACRO/loop.KMA", "x[F11]y\n\r"},
    {"MACRO/mark.KMA", "ab[CRSR]cd\n\ref\n\r"},
    {"MACRO/tail.KMA", "abc\n\rdef"},
    {"MACRO/lf.KMA", "abc\ndef\n"},
};

struct HotkeyCase {
    const char* name;
    const char* kdf;  // the current definition file
    const char* ini;  // lines of [ZO_KEYS]
    const char* script;
    const char* editor;
    int caretLine, caretColumn;
    std::vector<unsigned> beeps;  // every beep of the run, in order
    const char* status;           // at the end, before the program closes
    const char* lastStatus;       // nullptr: not checked
    bool replaceOn = true;
    bool recording = false;
};

void PrintTo(const HotkeyCase& c, std::ostream* os) {
    *os << c.name;
}

// clang-format off
const HotkeyCase kHotkeyCases[] = {
    // The play key and the files it plays.
    {"PlayKeyPlaysTheLastMacro", "", "LAST_MACRO=hi", "tap F11\n", "Hi there\nbye", 1, 3, {}, "ST101",
     "play macro OK"},
    // A last line without its end plays like the others; a file without any carriage return has its
    // lines ended by line feeds.
    {"TextAfterTheLastCarriageReturnIsPlayedToo", "", "LAST_MACRO=tail", "tap F11\n", "abcdef", 0, 6, {},
     "ST101", "play macro OK"},
    {"LineFeedsEndTheLinesOfAFileWithoutCarriageReturns", "", "LAST_MACRO=lf", "tap F11\n", "abcdef", 0, 6, {},
     "ST101", "play macro OK"},
    {"MacroFileReturnsToTheMarkOnceAfterItsLastLine", "", "LAST_MACRO=mark", "tap F11\n", "abcdef", 0, 2, {},
     "ST101", "play macro OK"},

    // The replace key's plain beep, and the exclamation beep of every switch while a failure stands.
    {"ReplaceKeyAfterAFailureBeepsTwice", "", "", "tap F11\ntap F12\ntap F12\n", "", 0, 0, {48, 0, 48, 0, 48},
     "ST100", nullptr},
    {"ReplaceKeyOffAfterAFailure", "", "", "tap F11\ntap F12\n", "", 0, 0, {48, 0, 48}, "ST000", nullptr,
     false},
    {"ExpansionEndsTheFailure", "ab=X\r\n", "", "tap F11\ntype ab \ntap F12\n", "X", 0, 1, {48, 0}, "ST001",
     "Ok", false},

    // Which key is which hotkey.
    {"ExtraModifierIsNoHotkey", "", "LAST_MACRO=hi", "tap CTRL+F12\ntap SHIFT+F12\ntap CTRL+SHIFT+F11\n", "",
     0, 0, {}, "ST101", "Everything OK"},
    {"ShiftF11RecordsWhereF11Plays", "", "LAST_MACRO=hi", "tap SHIFT+F11\ntype x\ntap F11\ntap F12\n", "x", 0,
     1, {}, "ST111", nullptr, true, true},
    {"PlayKeyAfterARecordingLeavesTheEngineOff", "", "",
     "tap SHIFT+F11\ntype hi\ntap SHIFT+F11\ntap F12\ntap F11\n", "hihi", 0, 4, {0}, "ST001", "play macro OK",
     false},
    {"SameKeyForTwoHotkeysTheFirstActs", "", "REPLACE_KEY=[F11]\nPLAY_MACRO_KEY=[F11]\nLAST_MACRO=hi",
     "tap F11\n", "", 0, 0, {0}, "ST001", "Everything OK", false},

    // The user's modifiers of the hotkey never reach the played keys.
    {"HotkeyModifierIsReleasedBeforeThePlayback", "", "PLAY_MACRO_KEY=[CTRL][F9]\nLAST_MACRO=abc",
     "tap CTRL+F9\n", "abc", 0, 3, {}, "ST101", "play macro OK"},
    {"HotkeyModifierHeldOnIsReleasedForThePlayback", "", "PLAY_MACRO_KEY=[CTRL][F9]\nLAST_MACRO=abc",
     "down CTRL\ntap F9\nup CTRL\n", "abc", 0, 3, {}, "ST101", "play macro OK"},

    // A playback never starts another one: the play key and the replace trigger are dropped meanwhile.
    {"MacroTypingThePlayKeyDoesNotRecurse", "", "LAST_MACRO=loop", "tap F11\n", "xy", 0, 2, {}, "ST101",
     "play macro OK"},
    {"DollarMacroTypingThePlayKeyDoesNotRecurse", "", "LAST_MACRO=loop", "type $$loop \n", "xy", 0, 2, {},
     "ST101", "play macro OK"},
    {"ExpansionTypingThePlayKeyDoesNotPlay", "ab=1[F11]2\r\n", "LAST_MACRO=hi", "type ab \n", "12", 0, 2, {},
     "ST101", "Ok"},
    {"ExpansionTypingItsOwnAbbreviationDoesNotReplace", "ab=[F12]ab \r\n", "", "type ab \n", "ab ", 0, 3, {0},
     "ST101", "Ok"},
    {"UserPlayKeyDuringAPauseIsDropped", "ab=a[PAUSE]b\r\n", "LAST_MACRO=hi", "type ab \ntap F11\nclick 1\n",
     "ab", 0, 2, {}, "ST101", "Ok"},
    {"ReplaceKeyDuringAPauseStillActs", "ab=a[PAUSE]b\r\n", "", "type ab \ntap F12\nclick 1\n", "ab", 0, 2,
     {0}, "ST101", "Ok"},
};
// clang-format on

class HotkeyScenario : public ::testing::TestWithParam<HotkeyCase> {};

ScenarioRun RunWithMacros(const std::string& script, const std::string& kdf, const std::string& iniLines) {
    ScenarioSetup setup{.files = kMacros};
    setup.files.emplace_back("_zo_keys.ini", "[ZO_KEYS]\n" + iniLines + "\n");
    if (!kdf.empty()) setup.files.emplace_back("DEF/cpp.kdf", kdf);
    return RunScript(script, setup);
}

std::vector<unsigned> Beeps(const ScenarioRun& run) {
    std::vector<unsigned> beeps;
    for (const auto& beep : run.All("beep")) beeps.push_back(beep["type"]);
    return beeps;
}

TEST_P(HotkeyScenario, HotkeysActAsTheUserMeant) {
    const HotkeyCase& c = GetParam();
    const ScenarioRun run = RunWithMacros(std::string(c.script) + "print\n", c.kdf, c.ini);
    ASSERT_EQ(run.exitStatus, 0);
    const auto state = run.State(0);
    EXPECT_EQ(state["editor"], c.editor);
    EXPECT_EQ(state["caret"], nlohmann::json::array({c.caretLine, c.caretColumn}));
    EXPECT_EQ(Beeps(run), c.beeps);
    EXPECT_EQ(state["status"], c.status);
    if (c.lastStatus != nullptr) {
        EXPECT_EQ(state["lastStatus"], c.lastStatus);
    }
    EXPECT_EQ(state["replaceOn"], c.replaceOn);
    EXPECT_EQ(state["recording"], c.recording);
}

INSTANTIATE_TEST_SUITE_P(Cases, HotkeyScenario, ::testing::ValuesIn(kHotkeyCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Hotkeys, PlayKeyNamesTheFileItPlayed) {
    const ScenarioRun played = RunWithMacros("tap F11\nprint\n", "", "LAST_MACRO=hi");
    EXPECT_EQ(played.State(0)["lastMacro"], played.folder + "MACRO/hi.KMA");
    const ScenarioRun missing = RunWithMacros("tap F11\nprint\n", "", "");
    EXPECT_EQ(missing.State(0)["lastStatus"],
              "play macro open file error <" + missing.folder + "MACRO/NO MACRO USED.KMA>");
    EXPECT_EQ(missing.State(0)["lastMacro"], "NO MACRO USED");
}

TEST(Hotkeys, ReplaceKeyTogglesTheEngineWithThePlainBeep) {
    const ScenarioRun run = RunWithMacros("print\ntap F12\nprint\ntap F12\nprint\n", "", "");
    ASSERT_EQ(run.exitStatus, 0);
    std::vector<std::string> seen;
    for (const auto& e : run.events) {
        if (e["event"] == "beep") seen.push_back("beep " + std::to_string(e["type"].get<int>()));
        if (e["event"] == "state") {
            seen.push_back(e["status"].get<std::string>() + " " + e["frameIcon"].get<std::string>() +
                           (e["replaceOn"] ? " on" : " off"));
        }
    }
    // The frame shows the program's icon until the engine is first switched.
    const std::vector<std::string> expected = {"ST101 ZO on", "beep 0",         "ST001 ST001 off",
                                               "beep 0",      "ST101 ST101 on", "ST101 ST101 on"};
    EXPECT_EQ(seen, expected);
}

TEST(Hotkeys, SleepFreezesEverything) {
    const char* script =
        "type x\nprint\n"
        "menu 111\ntype ab \ntap F12\ntap F11\ntap SHIFT+F11\nprint\n"
        "menu 111\ntype  ab \nprint\n";
    const ScenarioRun run = RunWithMacros(script, "ab=X\r\n", "LAST_MACRO=hi");
    ASSERT_EQ(run.exitStatus, 0);
    const auto awake = run.State(0), asleep = run.State(1), woken = run.State(2);
    EXPECT_EQ(awake["line1"], " [ 088 ] ");
    EXPECT_EQ(awake["line2"], "x");

    EXPECT_EQ(asleep["editor"], "xab ");
    EXPECT_EQ(asleep["line1"], " [ 088 ] ");
    EXPECT_EQ(asleep["line2"], "x");
    EXPECT_TRUE(asleep["sleeping"]);
    EXPECT_TRUE(asleep["menu"]["111"]["checked"]);
    EXPECT_TRUE(asleep["replaceOn"]);
    EXPECT_FALSE(asleep["recording"]);
    EXPECT_EQ(asleep["status"], "ST101");
    EXPECT_TRUE(run.All("beep").empty());

    // The word typed before the sleep was never ended, so the space ends it first.
    EXPECT_EQ(woken["editor"], "xab  X");
    EXPECT_FALSE(woken["sleeping"]);
    EXPECT_FALSE(woken["menu"]["111"]["checked"]);
}

}  // namespace
}  // namespace zo::test
