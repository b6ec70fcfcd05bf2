// The sample definition files as a user meets them: every snippet with a cursor mark leaves the caret at
// the mark in the editor, with the default cursor mode (columns first, then lines) and with the other.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "definitions/cmd_table.h"
#include "definitions/definition_file.h"
#include "tests/support/scenario.h"

namespace zo::test {
namespace {

// Typed where the mark is, to show where the caret belongs; no sample uses it.
constexpr char kStandIn = '~';

std::string Replaced(std::string text, const std::string& what, const std::string& with) {
    for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size()) {
        text.replace(at, what.size(), with);
    }
    return text;
}

// The abbreviation typed at the start of an empty editor, with the file as the current definitions.
nlohmann::json Expand(const std::string& kdf, const std::string& abbrev, const std::string& ini) {
    ScenarioSetup setup{.files = {{"DEF/cpp.kdf", kdf}}};
    if (!ini.empty()) setup.files.emplace_back("_zo_keys.ini", ini);
    const ScenarioRun run = RunScript("type " + abbrev + " \n", setup);
    EXPECT_EQ(run.exitStatus, 0);
    return run.FinalState();
}

class SampleSnippets : public ::testing::TestWithParam<const char*> {};

TEST_P(SampleSnippets, CaretEndsAtTheCursorMark) {
    const std::string ini = GetParam();
    int checked = 0;
    for (const char* name : {"cpp.kdf", "basic.kdf", "doc.kdf", "txt.kdf", "db.kdf"}) {
        const std::string path = std::string(ZO_SOURCE_DIR) + "/data/DEF/" + name;
        std::ifstream in(path, std::ios::binary);
        const std::string kdf{std::istreambuf_iterator<char>(in), {}};
        ASSERT_EQ(kdf.find(kStandIn), std::string::npos) << name;
        const std::string marked = Replaced(kdf, "[CRSR]", std::string(1, kStandIn));
        CmdTable table;
        ASSERT_TRUE(ReadDefinitionFile(path, table)) << name;
        for (int slot = 0; slot <= table.LastIndex(); ++slot) {
            const std::string& abbrev = table.Abbrev(slot);
            // Marks inside nested abbreviations count too, so only the played text tells.
            const std::string& expansion = table.Expansion(slot);
            if (expansion.find("[CRSR]") == std::string::npos && expansion.find("[$") == std::string::npos) {
                continue;
            }
            const std::string shown = Expand(marked, abbrev, ini)["editor"];
            const std::size_t at = shown.find(kStandIn);
            if (at == std::string::npos) continue;
            SCOPED_TRACE(std::string(name) + ": " + abbrev + "=" + expansion);
            const std::size_t lineStart =
                shown.rfind('\n', at) == std::string::npos ? 0 : shown.rfind('\n', at) + 1;
            const int line =
                static_cast<int>(std::count(shown.begin(), shown.begin() + static_cast<long>(at), '\n'));
            const auto state = Expand(kdf, abbrev, ini);
            EXPECT_EQ(state["editor"], Replaced(shown, std::string(1, kStandIn), ""));
            EXPECT_EQ(state["caret"], nlohmann::json::array({line, static_cast<int>(at - lineStart)}));
            ++checked;
        }
    }
    EXPECT_GE(checked, 50);
}

INSTANTIATE_TEST_SUITE_P(CursorModes, SampleSnippets, ::testing::Values("", "[ZO_KEYS]\nCRSR_MODE=0\n"),
                         [](const auto& row) { return *row.param == 0 ? "Default" : "LineStart"; });

}  // namespace
}  // namespace zo::test
