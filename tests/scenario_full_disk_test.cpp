// A full disk loses nothing: the recording that cannot be written stops and says so, Save does not turn an
// existing macro into the empty scratch file, and the settings that cannot be saved at exit are reported
// in a box and on standard error, with the exit status 3, while the old INI file stays as it was. The
// program folder is a small tmpfs filled to the brim where the test may mount one; elsewhere zo_sim runs
// with a file-size limit of 0, which fails every write the same way.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/test_files.h"
#include "tests/support/zo_sim_child.h"

namespace zo::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kOldIni = "[ZO_KEYS]\r\nDELAY=0\r\n; the user's own note\r\n";
constexpr const char* kKeptMacro = "kept[ENTER]\n\r";

class FullDisk : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = FreshFolder() + "prog/";
        fs::create_directories(folder_);
        mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=256k") == 0;
        fs::copy(fs::path(ZO_SOURCE_DIR) / "data", folder_, fs::copy_options::recursive);
        WriteFile(folder_ + "_zo_keys.ini", kOldIni);
        WriteFile(folder_ + "MACRO/keep.KMA", kKeptMacro);
        if (mounted_) Fill();
    }
    void TearDown() override {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }

    // Every free block of the tmpfs goes to one file.
    void Fill() {
        std::FILE* filler = std::fopen((folder_ + "filler").c_str(), "wb");
        ASSERT_NE(filler, nullptr);
        const std::string block(4096, 'f');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
               std::fflush(filler) == 0) {
        }
        std::fclose(filler);
    }

    // zo_sim on the full folder: its JSON events, its standard error and its exit status. Standard error
    // comes through the same pipe (no file may grow under the limit): its lines are the ones that are no
    // JSON objects.
    std::vector<json> Run(const std::string& script) {
        ZoSimChildOptions options;
        if (!mounted_) options.shellSetup = "trap '' XFSZ; ulimit -f 0; ";
        options.standardError = true;
        ZoSimChildRun run = RunZoSimChild(folder_, script, options);
        exitStatus_ = run.exitStatus;
        errors_ += run.otherLines;
        return std::move(run.events);
    }

    static std::vector<json> All(const std::vector<json>& events, const std::string& kind) {
        std::vector<json> found;
        for (const json& e : events) {
            if (e.value("event", "") == kind) found.push_back(e);
        }
        return found;
    }

    std::string folder_;
    std::string errors_;
    bool mounted_ = false;
    int exitStatus_ = -1;
};

TEST_F(FullDisk, RecordingStopsSaveKeepsTheMacroAndTheLostSettingsAreReported) {
    RecordProperty("disk", mounted_ ? "full tmpfs" : "file-size limit 0");
    const auto events =
        Run("tap SHIFT+F11\ntype ab\nprint\n"
            "tap CTRL+F11\nfile MACRO/keep.KMA\ndismiss 6\nprint\n"  // Yes: replace the existing macro
            "tap F12\n");                                            // a change that cannot be saved
    const auto states = All(events, "state");
    ASSERT_GE(states.size(), 2u) << "zo_sim printed too little";
    EXPECT_EQ(states[0]["lastStatus"], "macro write error");
    EXPECT_FALSE(states[0]["recording"].get<bool>());
    EXPECT_EQ(states[1]["lastStatus"], "macro not saved: the recording is empty");
    EXPECT_EQ(states[1]["lastMacro"], folder_ + "MACRO/_ZO_KNEW.KMA")
        << "the last macro is not the unsaved copy";
    EXPECT_EQ(ReadBytes(folder_ + "MACRO/keep.KMA"), kKeptMacro);

    EXPECT_EQ(exitStatus_, 3);
    const auto boxes = All(events, "messagebox");
    ASSERT_FALSE(boxes.empty());
    const std::string ini = folder_ + "_zo_keys.ini";
    const std::string text = boxes.back()["text"];
    EXPECT_EQ(boxes.back()["caption"], "ZO KEYS");
    EXPECT_TRUE(text.starts_with("The settings could not be saved to\n" + ini + "\n")) << text;
    const std::string reason = text.substr(text.rfind('\n') + 1);
    EXPECT_EQ(reason, mounted_ ? "No space left on device" : "File too large");
    EXPECT_EQ(errors_, "zo_keys: the settings could not be saved to " + ini + ": " + reason + "\n");
    EXPECT_EQ(ReadBytes(ini), kOldIni);
    for (const auto& entry : fs::directory_iterator(folder_)) {
        EXPECT_EQ(entry.path().filename().string().find(".zo-tmp-"), std::string::npos) << entry.path();
    }
}

}  // namespace
}  // namespace zo::test
