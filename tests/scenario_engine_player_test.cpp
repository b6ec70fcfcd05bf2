// The macro language as the editor receives it: the user types the abbreviation "ab" and a space, and its
// expansion is played with synthesized keys on the simulated desktop (US layout, clock 15:09:26).
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/scenario.h"

namespace zo::test {
namespace {

using Keys = std::vector<std::string>;

// The user's space and the three backspaces that erase "ab ".
constexpr std::size_t kTypedAndErased = 8;
const char* const kScript = "type ab\nprint\ntap SPACE\nprint\n";

struct PlayCase {
    const char* name;
    const char* kdf;  // the current definition file, "ab" among its abbreviations
    const char* ini;  // lines of [ZO_KEYS]
    const char* editor;
    int caretLine, caretColumn;
    Keys received = {};                // what the editor took after the erase; empty: not checked
    const char* lastStatus = "Ok";     // the dispatcher's own text stands unless the text reports
    std::vector<unsigned> beeps = {};  // every beep of the run, in order
};

void PrintTo(const PlayCase& c, std::ostream* os) {
    *os << c.name;
}

const Keys kAbcdThenTwoLefts = {"+41", "-41", "+42", "-42", "+43", "-43",
                                "+44", "-44", "+25", "-25", "+25", "-25"};

// clang-format off
const PlayCase kPlayCases[] = {
    // Repeat count and the keys it applies to.
    {"RepeatCountSendsTheNextKeyThreeTimes", "ab=[X3]a\r\n", "", "aaa", 0, 3,
     {"+41", "-41", "+41", "-41", "+41", "-41"}},
    {"RepeatBelowOneSendsOnce", "ab=[X0]a[X-2]b\r\n", "", "ab", 0, 2},
    {"RepeatCountWaitsPastTheBell", "ab=[X3][BEL]a\r\n", "", "aaa", 0, 3, {}, "Ok", {0}},

    // Keys by number, characters by number, modifier prefixes.
    {"EnterByKeyNumber", "ab=a[K13]b[k13]c\r\n", "", "a\nb\nc", 2, 1,
     {"+41", "-41", "+0D", "-0D", "+42", "-42", "+0D", "-0D", "+43", "-43"}},
    {"CharacterByNumberWithTheShiftItNeeds", "ab=[65][ 65][65601]\r\n", "", "AAA", 0, 3,
     {"+10", "+41", "-41", "-10", "+10", "+41", "-41", "-10", "+10", "+41", "-41", "-10"}},
    {"CharacterNumberOutOfRangeIsUnknown", "ab=[0]x[256]\r\n", "", "x", 0, 1, {}, "[] command unknown", {48}},
    {"ShiftControlF1HoldsBothModifiers", "ab=[SHIFT+][CTRL+][F1]\r\n", "", "", 0, 0,
     {"+10", "+11", "+70", "-70", "-10", "-11"}},
    {"ShiftAltCharacterIsItsVirtualKey", "ab=[SHIFT+][ALT+]x\r\n", "", "", 0, 0,
     {"+10", "+12", "+78", "-78", "-10", "-12"}},
    {"ControlLowerCIsTheKeypad3", "ab=[CTRL+]c[CTRL+]C\r\n", "", "", 0, 0,
     {"+11", "+63", "-63", "-11", "+11", "+43", "-43", "-11"}},
    {"CharacterNumberLeavesControlForTheNextKey", "ab=[CTRL+][65]c\r\n", "", "A", 0, 1,
     {"+10", "+41", "-41", "-10", "+11", "+63", "-63", "-11"}},
    {"BracketLeavesControlForTheNextKey", "ab=[CTRL+][[]x\r\n", "", "[", 0, 1,
     {"+DB", "-DB", "+11", "+78", "-78", "-11"}},

    // Splitting and its reports; playback goes on after an error.
    {"BracketCommandsTypeBrackets", "ab=[[][]]\r\n", "", "[]", 0, 2},
    {"StrayCloseBracketIsUnknown", "ab=a]b\r\n", "", "ab", 0, 2, {}, "[] command unknown", {48}},
    {"UnclosedCommandIsReported", "ab=ab[CR\r\n", "", "ab", 0, 2, {}, "[ not closed", {48}},
    {"NamesAreExact", "ab=[f1][ F1][F1]]x\r\n", "", "x", 0, 1, {"+58", "-58"}, "[] command unknown", {48}},

    // Nesting.
    {"NestedAbbreviationStopsAtDepth8", "ab=ab[$ab]c\r\n", "", "abababababababab" "cccccccc", 0, 24},
    {"TimeFieldAtDepth8TypesNothing", "ab=a[$ab][HH]\r\n", "", "aaaaaaaa15151515151515", 0, 22},
    {"MissingNestedAbbreviationIsSilent", "ab=x[$zz]y\r\n", "", "xy", 0, 2},
    {"NestedMacroFilePlaysItsLines", "ab=<[.hi]>\r\n", "", "<Hi there\nbye>", 1, 4, {}, "play macro OK"},
    {"MacroFilePlayingItselfStopsAtDepth8", "ab=[.self]\r\n", "", "sssssss", 0, 7, {}, "play macro OK"},

    // The local clock, fixed at the start and going on with virtual time.
    {"DateAndTimeFields", "ab=[DAY].[MON].[YYYY] [YY] [HH]:[MM]:[SS]\r\n", "DELAY=0",
     "14.03.2026 26 15:09:26", 0, 22},
    {"ClockGoesOnWhileWaiting", "ab=[SS][W1000][SS]\r\n", "DELAY=0", "2627", 0, 4},

    // Return to the cursor mark, in fast mode (the default) and in line-start mode.
    {"MarkOnTheSameLineFast", "ab=ab[CRSR]cd\r\n", "", "abcd", 0, 2, kAbcdThenTwoLefts},
    {"MarkOnTheSameLineLineStart", "ab=ab[CRSR]cd\r\n", "CRSR_MODE=0", "abcd", 0, 2, kAbcdThenTwoLefts},
    {"MarkOneLineUpFastGoesUpOnly", "ab=ab[CRSR]cd[CR]ef\r\n", "", "abcd\nef", 0, 2,
     {"+41", "-41", "+42", "-42", "+43", "-43", "+44", "-44", "+0D", "-0D", "+45", "-45", "+46", "-46", "+26", "-26"}},
    {"MarkOneLineUpLineStartGoesByTheLineStart", "ab=ab[CRSR]cd[CR]ef\r\n", "CRSR_MODE=0", "abcd\nef", 0, 2,
     {"+41", "-41", "+42", "-42", "+43", "-43", "+44", "-44", "+0D", "-0D", "+45", "-45", "+46", "-46", "+25", "-25", "+25", "-25", "+26", "-26", "+27", "-27", "+27", "-27"}},
    // Fast mode moves along the last line first; a shorter line on the way up pulls the caret left.
    {"FastModeIsClampedByAShortLineBelow", "ab=abcdef[CRSR][CR]x\r\n", "", "abcdef\nx", 0, 1},
    {"LineStartModeGetsPastAShortLineBelow", "ab=abcdef[CRSR][CR]x\r\n", "CRSR_MODE=0", "abcdef\nx", 0, 6},
    {"RepeatedLeftLowersTheColumnCounter", "ab=abcd[X3][LEFT]X[CRSR]yz\r\n", "", "aXyzbcd", 0, 2},
    {"RepeatedEnterRaisesTheLineCounterFast", "ab=[CRSR]a[X3][CR]b\r\n", "", "a\n\n\nb", 0, 0},
    {"RepeatedEnterRaisesTheLineCounterLineStart", "ab=[CRSR]a[X3][CR]b\r\n", "CRSR_MODE=0", "a\n\n\nb", 0,
     0},
    {"MarkInsideANestedAbbreviation", "ab=x[$cd]y\r\ncd=1[CRSR]2\r\n", "", "x12y", 0, 2},
    {"LaterMarkReplacesTheEarlierOne", "ab=a[CRSR]b[CRSR]c\r\n", "", "abc", 0, 2},
    {"UnclosedTextStillReturnsToTheMark", "ab=ab[CRSR]cd[CR\r\n", "", "abcd", 0, 2, {}, "[ not closed", {48}},
};
// clang-format on

class PlayScenario : public ::testing::TestWithParam<PlayCase> {};

TEST_P(PlayScenario, EditorReceivesTheExpansion) {
    const PlayCase& c = GetParam();
    const ScenarioRun run =
        RunScript(kScript, {.files = {{"DEF/cpp.kdf", c.kdf},
                                      {"MACRO/hi.KMA", "Hi there[ENTER]\n\rbye\n\r"},
                                      {"MACRO/self.KMA", "s[.self]\n\r"},
                                      {"_zo_keys.ini", std::string("[ZO_KEYS]\n") + c.ini + "\n"}}});
    ASSERT_EQ(run.exitStatus, 0);
    const auto state = run.State(1);
    EXPECT_EQ(state["editor"], c.editor);
    EXPECT_EQ(state["caret"], nlohmann::json::array({c.caretLine, c.caretColumn}));
    EXPECT_EQ(state["lastStatus"], c.lastStatus);
    EXPECT_EQ(state["lastReplace"], "ab");
    if (!c.received.empty()) {
        const Keys received = state["received"];
        ASSERT_GE(received.size(), kTypedAndErased);
        EXPECT_EQ(Keys(received.begin() + kTypedAndErased, received.end()), c.received);
    }
    std::vector<unsigned> beeps;
    for (const auto& beep : run.All("beep")) beeps.push_back(beep["type"]);
    EXPECT_EQ(beeps, c.beeps);
    // A report marks the last result as failed, which the engine's switch back on sounds.
    EXPECT_EQ(state["status"],
              c.lastStatus == std::string("Ok") || c.lastStatus == std::string("play macro OK") ? "ST101"
                                                                                                : "ST100");
    // No modifier the text pressed is left down.
    for (const char* modifier : {"10", "11", "12"}) {
        int down = 0;
        for (const std::string key : state["received"]) {
            if (key.substr(1) == modifier) down += key[0] == '+' ? 1 : -1;
        }
        EXPECT_EQ(down, 0) << modifier;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayScenario, ::testing::ValuesIn(kPlayCases),
                         [](const auto& row) { return std::string(row.param.name); });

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

TEST(PlayPause, PlaybackWaitsForThePauseBox) {
    const ScenarioRun run = RunScript("type ab \nwait 5000\nprint\nclick 1\nprint\n",
                                      {.files = {{"DEF/cpp.kdf", "ab=a[PAUSE]b\r\n"}}});
    ASSERT_EQ(run.exitStatus, 0);
    const auto boxes = run.All("messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]["text"], "PAUSE");
    EXPECT_EQ(boxes[0]["caption"], "ZO KEYS");
    EXPECT_EQ(boxes[0]["style"], 0);
    EXPECT_EQ(run.State(0)["editor"], "a");
    EXPECT_FALSE(run.State(0)["replaceOn"]);
    EXPECT_EQ(run.State(1)["editor"], "ab");
    EXPECT_TRUE(run.State(1)["replaceOn"]);
}

}  // namespace
}  // namespace zo::test
