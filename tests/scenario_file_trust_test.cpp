// Files the program writes are never redirected and nothing is left behind: a link in the place of the
// scratch recording is replaced, not followed, and a start clears the temporary files that writers killed
// while saving left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/file_access.h"
#include "tests/support/test_files.h"
#include "tests/support/zo_sim_child.h"

namespace zo::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> TempFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".zo-tmp-") != std::string::npos) names.push_back(name);
    }
    return names;
}

std::string SampleFolder() {
    const std::string folder = FreshFolder();
    fs::copy(fs::path(ZO_SOURCE_DIR) / "data", folder, fs::copy_options::recursive);
    return folder;
}

TEST(FileTrust, AStartRemovesTheTempFilesOfSavesKilledMidwayAndKeepsThoseOfRunningWriters) {
    const std::string folder = SampleFolder();
    const std::string ini = folder + "_zo_keys.ini";
    const std::string settings = "[ZO_KEYS]\r\nDELAY=10\r\n" + std::string(1 << 20, ';') + "\r\n";
    WriteFile(ini, settings);
    for (int round = 0; round < 20; ++round) {
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            for (;;) files::ReplaceWhole(ini, settings, false, nullptr, files::Link::kFollow);
        }
        // Killed while its temporary file is there, as a crash or a shutdown would.
        const std::string temp = ini + ".zo-tmp-" + std::to_string(writer);
        for (int waited = 0; waited < 2000 && !fs::exists(temp); ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);
    }
    EXPECT_FALSE(TempFilesIn(folder).empty()) << "no save was caught midway: the start has nothing to show";
    // One of a writer that still runs (this test) and one in MACRO whose writer is gone.
    const std::string running = ini + ".zo-tmp-" + std::to_string(::getpid());
    WriteFile(running, "");
    WriteFile(folder + "MACRO/a.KMA.zo-tmp-999999999", "partial");

    const ZoSimChildRun run = RunZoSimChild(folder, "print\n");
    EXPECT_EQ(run.exitStatus, 0) << run.otherLines;
    EXPECT_EQ(TempFilesIn(folder), std::vector<std::string>{fs::path(running).filename().string()});
    EXPECT_TRUE(TempFilesIn(folder + "MACRO").empty());
    EXPECT_EQ(ReadBytes(ini).substr(0, 12), "[ZO_KEYS]\r\nD") << "the settings file is whole";
}

TEST(FileTrust, ARecordingIntoALinkedScratchFileWritesNothingOutsideTheFolder) {
    const std::string folder = SampleFolder();
    const std::string outside = FreshFolder() + "stolen";
    WriteFile(outside, "mine\n");
    const std::string scratch = folder + "MACRO/_ZO_KNEW.KMA";
    fs::remove(scratch);
    fs::create_symlink(outside, scratch);

    const ZoSimChildRun run =
        RunZoSimChild(folder, "tap SHIFT+F11\ntype secret password\ntap SHIFT+F11\nprint\n");
    EXPECT_EQ(run.exitStatus, 0) << run.otherLines;
    EXPECT_EQ(ReadBytes(outside), "mine\n");
    EXPECT_FALSE(fs::is_symlink(scratch)) << "the link is replaced by the recording's own file";
    EXPECT_NE(ReadBytes(scratch).find("secret password"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat(scratch.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace zo::test
