// Which keys end the typed word: one row per key. The user types "x", the key, then "ab" and a space; the
// word looked up is "ab" when the key ended "x", and "xab" when it did not.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/support/scenario.h"

namespace zo::test {
namespace {

struct WordEndCase {
    const char* name;
    const char* key;  // as the script taps it
    bool endsTheWord;
};

void PrintTo(const WordEndCase& c, std::ostream* os) {
    *os << c.name;
}

const WordEndCase kWordEndCases[] = {
    {"Tab", "TAB", true},
    {"Return", "ENTER", true},
    {"Pause", "0x13", true},  // no key name: the bracket word PAUSE is the player's command
    {"PageUp", "PGUP", true},
    {"End", "END", true},
    {"Home", "HOME", true},
    {"Left", "LEFT", true},
    {"Up", "UP", true},
    {"Right", "RIGHT", true},
    {"Down", "DOWN", true},
    {"Delete", "DELETE", true},
    // Space ends the word too, after the trigger has looked "x" up.
    {"Space", "SPACE", true},
    {"PageDown", "PGDN", false},
    {"Insert", "INSERT", false},
};

class WordEnd : public ::testing::TestWithParam<WordEndCase> {};

TEST_P(WordEnd, KeyEndsTheTypedWordOrNot) {
    const WordEndCase& c = GetParam();
    const ScenarioRun run = RunScript(std::string("type x\ntap ") + c.key + "\ntype ab \n",
                                      {.files = {{"DEF/cpp.kdf", "ab=A\r\nxab=XAB\r\n"}}});
    ASSERT_EQ(run.exitStatus, 0);
    ASSERT_TRUE(run.All("error").empty());
    EXPECT_EQ(run.FinalState()["lastReplace"], c.endsTheWord ? "ab" : "xab");
}

INSTANTIATE_TEST_SUITE_P(Keys, WordEnd, ::testing::ValuesIn(kWordEndCases),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace zo::test
