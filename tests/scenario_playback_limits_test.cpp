// A playback can always be stopped: an expansion that names itself several times plays about N^7 times,
// so an outermost playback stops after a million keys with a status that says so, and the program goes
// on as before. Files that are no regular files (a FIFO, a device) take the open-failure path at once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "base/file_access.h"
#include "macro/player.h"
#include "tests/support/scenario.h"

namespace zo::test {
namespace {

using nlohmann::json;

// The run's last state, without the desktop's record of a million keys.
json FinalStateOf(const std::string& script, const std::string& kdf) {
    const std::string folder = FreshFolder();
    WriteFile(folder + "DEF/cpp.kdf", kdf);
    WriteFile(folder + "_zo_keys.ini", "[ZO_KEYS]\r\nDELAY=0\r\n");
    sim::ScenarioOptions options;
    options.programFolder = folder;
    options.keepReceived = false;
    std::istringstream in(script);
    std::ostringstream out;
    EXPECT_EQ(sim::RunScenario(options, in, out), 0);
    json state;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        json e = json::parse(line, nullptr, false);
        if (e.value("event", "") == "state") state = std::move(e);
    }
    return state;
}

struct Runaway {
    const char* name;
    const char* kdf;
};

void PrintTo(const Runaway& runaway, std::ostream* out) {
    *out << runaway.name;
}

class RunawayExpansion : public ::testing::TestWithParam<Runaway> {};

TEST_P(RunawayExpansion, StopsAfterAMillionKeysAndTheNextOnePlays) {
    const json state = FinalStateOf("type f \nprint\nclear\ntype hi \n", GetParam().kdf);
    EXPECT_EQ(state["lastStatus"], "Ok") << "the expansion after it played and said so";
    EXPECT_EQ(state["editor"], "hello");
    EXPECT_EQ(state["status"], "ST101");
}

TEST_P(RunawayExpansion, ReportsTheStopWithTheNumberOfKeys) {
    const json state = FinalStateOf("type f \n", GetParam().kdf);
    EXPECT_EQ(state["lastStatus"], "playback stopped after 1000000 keys");
    EXPECT_EQ(state["status"], "ST100");
    // Every key is one "x": exactly the limit went out, after the erase of "f ".
    EXPECT_EQ(state["editor"].get<std::string>(),
              std::string(static_cast<std::size_t>(kMaxPlaybackKeys), 'x'));
}

INSTANTIATE_TEST_SUITE_P(
    Findings, RunawayExpansion,
    ::testing::Values(Runaway{"NamesItselfEightTimes", "f=[$f][$f][$f][$f][$f][$f][$f][$f]x\r\nhi=hello\r\n"},
                      Runaway{"RepeatsAKeyAndNamesItself", "f=[X32767]x[$f][$f][$f]\r\nhi=hello\r\n"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(PlaybackLimits, AMacroFilePlayedByTheHotkeyStopsToo) {
    // Each line plays the file twice more, eight levels deep: 255 lines of 4000 keys.
    const std::string folder = FreshFolder();
    const std::string line(4000, 'y');
    WriteFile(folder + "MACRO/loop.KMA", line + "[.loop][.loop]\r\n");
    WriteFile(folder + "_zo_keys.ini", "[ZO_KEYS]\r\nDELAY=0\r\nLAST_MACRO=" + folder + "MACRO/loop.KMA\r\n");
    sim::ScenarioOptions options;
    options.programFolder = folder;
    options.keepReceived = false;
    std::istringstream in("tap F11\nprint\n");
    std::ostringstream out;
    ASSERT_EQ(sim::RunScenario(options, in, out), 0);
    EXPECT_NE(out.str().find("\"lastStatus\":\"playback stopped after 1000000 keys\""), std::string::npos)
        << "not 'play macro OK', which would hide the stop";
}

TEST(PlaybackLimits, AFifoAsDefinitionFileGivesTheFileErrorBox) {
    const ScenarioRun run =
        RunScript("type inc \nprint\n", {.files = {}, .prepare = [](const std::string& folder) {
                                             std::remove((folder + "DEF/cpp.kdf").c_str());
                                             ::mkfifo((folder + "DEF/cpp.kdf").c_str(), 0600);
                                         }});
    ASSERT_EQ(run.exitStatus, 0);
    const auto boxes = run.All("messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]["caption"], "FILE ERROR");
    EXPECT_EQ(boxes[0]["text"], run.folder + "DEF/cpp.kdf");
    EXPECT_EQ(run.State(0)["editor"], "inc ");
}

TEST(PlaybackLimits, DevicesAndFifosAsMacroFilesAreOpenErrors) {
    const ScenarioRun run = RunScript(
        "type $$pipe \nprint\ntype zz \nprint\n",
        {.files = {{"DEF/cpp.kdf", "zz=a[./dev/zero]b\r\n"}},
         .prepare = [](const std::string& folder) { ::mkfifo((folder + "MACRO/pipe.KMA").c_str(), 0600); }});
    ASSERT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.State(0)["lastStatus"], "play macro open file error <" + run.folder + "MACRO/pipe.KMA>");
    EXPECT_EQ(run.State(1)["lastStatus"], "play macro open file error </dev/zero>");
    EXPECT_EQ(run.State(1)["editor"], "ab");
}

TEST(PlaybackLimits, AFifoAsScratchFileIsARecordingOpenError) {
    const ScenarioRun run = RunScript("tap SHIFT+F11\ntype q\nprint\n",
                                      {.files = {}, .prepare = [](const std::string& folder) {
                                           ::mkfifo((folder + "MACRO/_ZO_KNEW.KMA").c_str(), 0600);
                                       }});
    ASSERT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.State(0)["lastStatus"], "macro open file error when recording");
    EXPECT_FALSE(run.State(0)["recording"]);
}

// Files are refused above 16 MB, with their size in the report: a huge file (a sparse one costs nothing to
// make) would otherwise be read into memory or played for hours.
TEST(PlaybackLimits, DefinitionAndMacroFilesAboveTheLimitAreRefusedWithTheirSize) {
    constexpr std::uintmax_t kHundredMb = 100u << 20;
    const ScenarioRun run =
        RunScript("type inc \nprint\ntype $$big \nprint\ntype $$edge \nprint\n",
                  {.files = {}, .prepare = [](const std::string& folder) {
                       std::filesystem::resize_file(folder + "DEF/cpp.kdf", kHundredMb);
                       WriteFile(folder + "MACRO/big.KMA", "");
                       std::filesystem::resize_file(folder + "MACRO/big.KMA", kHundredMb);
                       WriteFile(folder + "MACRO/edge.KMA", "");
                       std::filesystem::resize_file(folder + "MACRO/edge.KMA", files::kMaxReadBytes);
                   }});
    ASSERT_EQ(run.exitStatus, 0);
    const auto boxes = run.All("messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]["caption"], "FILE ERROR");
    EXPECT_EQ(boxes[0]["text"],
              run.folder + "DEF/cpp.kdf\nit holds 104857600 bytes, more than the 16 MB a file may hold");
    EXPECT_EQ(run.State(0)["editor"], "inc ");
    EXPECT_EQ(run.State(1)["lastStatus"],
              "play macro open file error <" + run.folder +
                  "MACRO/big.KMA>: it holds 104857600 bytes, more than the 16 MB a "
                  "file may hold");
    EXPECT_EQ(run.State(2)["lastStatus"], "play macro OK") << "a file of exactly the limit plays";
}

}  // namespace
}  // namespace zo::test
