// A recording whose writes fail stops, keeps what was written and says so in the status. The scratch file
// meets a file-size limit (ulimit -f) that zo_sim runs under, as a full disk would stop it.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/test_files.h"
#include "tests/support/zo_sim_child.h"

namespace zo::test {
namespace {

using nlohmann::json;

std::vector<json> RunLimited(const std::string& folder, const std::string& script) {
    // 1 block of 512 bytes; the signal is ignored so that the write fails with EFBIG instead.
    return RunZoSimChild(folder, script, {.shellSetup = "trap '' XFSZ; ulimit -f 1; "}).events;
}

TEST(RecorderWriteError, StopsTheRecordingKeepsWhatWasWrittenAndReportsIt) {
    const std::string folder = FreshFolder();
    std::filesystem::copy(std::filesystem::path(ZO_SOURCE_DIR) / "data", folder,
                          std::filesystem::copy_options::recursive);
    const std::string typed(700, 'a');
    const auto events = RunLimited(folder, "tap SHIFT+F11\ntype " + typed + "\nprint\n");
    std::vector<json> states;
    for (const json& e : events) {
        if (e.value("event", "") == "state") states.push_back(e);
    }
    ASSERT_FALSE(states.empty()) << "zo_sim printed no state";
    const json& state = states.front();
    EXPECT_EQ(state["lastStatus"], "macro write error");
    EXPECT_FALSE(state["recording"].get<bool>());
    EXPECT_EQ(state["status"], "ST100") << "engine on as before, not recording, last result failed";
    EXPECT_TRUE(state["replaceOn"].get<bool>());
    const std::string kept = ReadBytes(folder + "MACRO/_ZO_KNEW.KMA");
    EXPECT_EQ(kept, std::string(512, 'a')) << "what reached the file before the limit stays";
}

}  // namespace
}  // namespace zo::test
