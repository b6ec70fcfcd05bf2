// The typed word and the replace trigger end to end: a user types into the simulated editor and the
// abbreviation, or the "$$name" word, is replaced as they type the space.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>

#include "tests/support/scenario.h"

namespace zo::test {
namespace {

using sim::LayoutId;

const char* const kHiMacro = "Hi there[ENTER]\n\rbye\n\r";

struct TypingCase {
    const char* name;
    LayoutId layout;
    const char* kdf;     // the current definition file; "" keeps the sample
    const char* ini;     // lines of [ZO_KEYS]
    const char* script;  // what the user does
    const char* editor;  // the editor's text at the end
    int caretLine, caretColumn;
    const char* lastStatus = nullptr;  // nullptr: not checked
    bool engineOn = true;
};

// clang-format off
const TypingCase kTypingCases[] = {
    // The characters of the expansion lie on different keys and shift states on each layout, and so do
    // the digit of the abbreviation and the dollar sign.
    {"AbbreviationExpandsOnUs", LayoutId::Us, "zq1=Yours, Zoe (1/2) @ 10:30? Qa-Wm!\r\n", "", "type zq1 \n",
     "Yours, Zoe (1/2) @ 10:30? Qa-Wm!", 0, 32, "Ok"},
    {"AbbreviationExpandsOnGerman", LayoutId::German, "zq1=Yours, Zoe (1/2) @ 10:30? Qa-Wm!\r\n", "",
     "type zq1 \n", "Yours, Zoe (1/2) @ 10:30? Qa-Wm!", 0, 32, "Ok"},
    {"AbbreviationExpandsOnFrench", LayoutId::French, "zq1=Yours, Zoe (1/2) @ 10:30? Qa-Wm!\r\n", "",
     "type zq1 \n", "Yours, Zoe (1/2) @ 10:30? Qa-Wm!", 0, 32, "Ok"},
    {"DollarWordPlaysTheMacroOnUs", LayoutId::Us, "", "", "type say $$hi \n", "say Hi there\nbye", 1, 3,
     "play macro OK"},
    {"DollarWordPlaysTheMacroOnGerman", LayoutId::German, "", "", "type say $$hi \n", "say Hi there\nbye", 1,
     3, "play macro OK"},
    {"DollarWordPlaysTheMacroOnFrench", LayoutId::French, "", "", "type say $$hi \n", "say Hi there\nbye", 1,
     3, "play macro OK"},
    {"UnknownWordIsForgotten", LayoutId::Us, "ab=X\r\n", "", "type abc ab \n", "abc X", 0, 5},

    // The user may still hold the modifier of the trigger when the erase and the playback start. The
    // expansion starts in lower case: a shifted key's own Shift release would end a held Shift.
    {"ControlSpaceLeavesExactlyTheExpansion", LayoutId::Us, "ab=hi[CR]World\r\n", "",
     "type say ab\ntap CTRL+SPACE\n", "say hi\nWorld", 1, 5},
    {"ShiftSpaceTriggersLikeSpace", LayoutId::Us, "ab=hi[CR]World\r\n", "", "type say ab\ntap SHIFT+SPACE\n",
     "say hi\nWorld", 1, 5},
    {"ControlHeldOnIsReleasedBeforeTheErase", LayoutId::Us, "ab=hi[CR]World\r\n", "",
     "type say ab\ndown CTRL\ntap SPACE\nup CTRL\n", "say hi\nWorld", 1, 5},
    {"ShiftHeldOnIsReleasedBeforeTheErase", LayoutId::Us, "ab=hi[CR]World\r\n", "",
     "type say ab\ndown SHIFT\ntap SPACE\nup SHIFT\n", "say hi\nWorld", 1, 5},
    {"EmptyAbbreviationPlaysWithoutErasing", LayoutId::Us, "=X\r\n", "", "type say  \n", "say  X", 0, 6},
    {"EmptyAbbreviationWaitsForControlToo", LayoutId::Us, "=x\r\n", "", "type say \ntap CTRL+SPACE\n",
     "say  x", 0, 6},

    // The typed word follows the releases and only some keys end it.
    {"BackspaceShortensTheWord", LayoutId::Us, "ac=X\r\nab=Y\r\nabc=Z\r\n", "",
     "type ab\ntap BACKSPACE\ntype c \n", "X", 0, 1},
    {"PageDownDoesNotSeparateWords", LayoutId::Us, "abcd=X\r\ncd=Y\r\n", "", "type ab\ntap PGDN\ntype cd \n",
     "X", 0, 1},
    {"ArrowKeysEndTheWord", LayoutId::Us, "ab=X\r\nb=Y\r\n", "", "type ab\ntap LEFT\ntap RIGHT\ntype  \n",
     "ab ", 0, 3},
    {"EnterEndsTheWord", LayoutId::Us, "ab=X\r\nxab=Y\r\n", "", "type x\ntap ENTER\ntype ab \n", "x\nX", 1,
     1},
    // The comma is not part of the word and does not end it either: "xab" is looked up and erased.
    {"PunctuationNeitherJoinsNorEndsTheWord", LayoutId::Us, "xab=X\r\nab=Y\r\n", "", "type x,ab \n", "xX", 0,
     2},
    {"KeypadDigitJoinsTheWord", LayoutId::Us, "a1=X\r\n", "", "type a\ntap 0x61\ntap SPACE\n", "X", 0, 1},
    {"ReleasesGiveTheOrderOfTheWord", LayoutId::Us, "ba=X\r\nab=Y\r\n", "",
     "down a\ndown b\nup b\nup a\ntap SPACE\n", "X", 0, 1},
    {"HeldLetterJoinsTheWordOnce", LayoutId::Us, "a=X\r\naaa=Y\r\n", "",
     "down a\ndown a\ndown a\nup a\ntap SPACE\n", "aaX", 0, 3},

    // A status update starts the typed word afresh.
    {"FirstWordAfterTheReplaceKeyTwiceExpands", LayoutId::Us, "ab=X\r\n", "", "tap F12\ntap F12\ntype ab \n",
     "X", 0, 1},
    {"StatusUpdateStartsTheWordAfresh", LayoutId::Us, "b=B\r\nab=AB\r\n", "",
     "type a\ntap F12\ntap F12\ntype b \n", "aB", 0, 2},
    {"FirstWordAfterAMacroExpands", LayoutId::Us, "ab=X\r\n", "LAST_MACRO=hi", "tap F11\ntype ab \n",
     "Hi there\nbyeX", 1, 4},
    {"FirstWordAfterAnExpansionExpands", LayoutId::Us, "ab=X\r\n", "", "type ab ab \n", "XX", 0, 2},
    {"ReplaceKeyOffLeavesTheWord", LayoutId::Us, "ab=X\r\n", "", "tap F12\ntype ab \n", "ab ", 0, 3, nullptr,
     false},
};
// clang-format on

void PrintTo(const TypingCase& c, std::ostream* os) {
    *os << c.name;
}

class TypingScenario : public ::testing::TestWithParam<TypingCase> {};

TEST_P(TypingScenario, EditorShowsWhatTheUserMeant) {
    const TypingCase& c = GetParam();
    ScenarioSetup setup;
    setup.layout = c.layout;
    setup.files = {{"MACRO/hi.KMA", kHiMacro}, {"_zo_keys.ini", std::string("[ZO_KEYS]\n") + c.ini + "\n"}};
    if (*c.kdf != 0) setup.files.emplace_back("DEF/cpp.kdf", c.kdf);
    const ScenarioRun run = RunScript(c.script, setup);
    ASSERT_EQ(run.exitStatus, 0);
    const auto state = run.FinalState();
    EXPECT_EQ(state["editor"], c.editor);
    EXPECT_EQ(state["caret"], nlohmann::json::array({c.caretLine, c.caretColumn}));
    if (c.lastStatus != nullptr) {
        EXPECT_EQ(state["lastStatus"], c.lastStatus);
    }
    EXPECT_EQ(state["replaceOn"], c.engineOn);
    EXPECT_TRUE(run.All("error").empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, TypingScenario, ::testing::ValuesIn(kTypingCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Typing, TwoDollarsAloneAskForTheNamelessFile) {
    const ScenarioRun run = RunScript("type say $$ \n");
    ASSERT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.FinalState()["editor"], "say ");
    EXPECT_EQ(run.FinalState()["lastStatus"], "play macro open file error <" + run.folder + "MACRO/.KMA>");
}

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
