// Expansions and macro files of arbitrary bytes play to their end: nothing crashes, hangs or overruns.
#include <gtest/gtest.h>

#include <random>

#include "tests/support/scenario.h"

namespace zo::test {
namespace {

// Bytes of an expansion: anything but the line ends and NUL, with brackets and digits made likely so that
// commands of every kind (numbers, letters, nesting) come up.
std::string RandomText(std::mt19937& random, std::size_t length) {
    static const std::string likely = "[[[]]]$.KkWwXx0123456789+- ";
    std::string text;
    std::uniform_int_distribution<int> byte(1, 255), pick(0, 3);
    while (text.size() < length) {
        char c = pick(random) == 0 ? likely[static_cast<std::size_t>(byte(random)) % likely.size()]
                                   : static_cast<char>(byte(random));
        if (c == '\r' || c == '\n') continue;
        text += c;
    }
    return text;
}

TEST(ScenarioBadText, RandomExpansionsAndMacroFilesPlayToTheirEnd) {
    std::mt19937 random(20261222);
    for (int round = 0; round < 12; ++round) {
        const std::string expansion = RandomText(random, round == 11 ? 20000 : 300);
        const std::string macro = RandomText(random, 5000) + "\r" + RandomText(random, 9000) + "\r";
        const ScenarioRun run = RunScript("type zz \ntype $$rnd \nprint\n",
                                          {.files = {{"_zo_keys.ini", "[ZO_KEYS]\r\nDELAY=-1\r\n"},
                                                     {"DEF/cpp.kdf", "zz=" + expansion + "\r\n"},
                                                     {"MACRO/rnd.KMA", macro}}});
        ASSERT_EQ(run.exitStatus, 0) << "round " << round;
        const auto state = run.State(0);
        ASSERT_TRUE(state.contains("editor")) << "round " << round;
        EXPECT_LE(state["line2"].get<std::string>().size(), 255u * 3);
        EXPECT_EQ(state["replaceOn"], true) << "round " << round;
        EXPECT_GT(state["editor"].get<std::string>().size(), 10u) << "round " << round;
    }
}

}  // namespace
}  // namespace zo::test
