// The folder in use: the program's own for a writable portable copy, the user's own (created private and
// seeded with the samples it lacks, never overwriting a file) for an installed or read-only copy.
#include "base/user_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/scoped_env.h"
#include "tests/support/test_files.h"

namespace zo::folders {
namespace {

namespace fs = std::filesystem;
using test::FreshFolder;
using test::ReadBytes;
using test::ScopedEnv;
using test::WriteFile;

// The mask also keeps the set-id and sticky bits, so a stray one would fail a comparison with
// 0700. A path that cannot be examined gives 0, which no expected mode here equals.
unsigned Mode(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

struct ChoiceCase {
    const char* name;
    bool writable;
    // Empty means that no installed data was found, which marks the copy as portable.
    const char* installedData;
    const char* configHome;
    const char* folder;  // expected folder in use
    bool userFolder;
    const char* samples;  // expected source of the samples
};

TEST(UserFolderChoice, FollowsWritabilityAndTheInstalledLayout) {
    // Installed data decides first: with it the user's folder is used even if the program folder
    // is writable. Without it, writability decides, and a read-only copy serves as its own source
    // of samples. The rows also mix paths with and without a trailing slash; "/home/u/.config" and
    // "/home/u/.config/" must both lead to "/home/u/.config/zo-keys/".
    const ChoiceCase cases[] = {
        {"portable copy", true, "", "/home/u/.config/", "/opt/zo/", false, "/opt/zo/"},
        {"installed copy, even where writable", true, "/usr/share/zo-keys", "/home/u/.config/",
         "/home/u/.config/zo-keys/", true, "/usr/share/zo-keys/"},
        {"installed copy under the prefix", false, "/usr/share/zo-keys/", "/home/u/.config",
         "/home/u/.config/zo-keys/", true, "/usr/share/zo-keys/"},
        {"read-only portable copy seeds from itself", false, "", "/cfg/", "/cfg/zo-keys/", true, "/opt/zo/"},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const FolderChoice choice = ChooseFolder({"/opt/zo", c.writable, c.installedData, c.configHome});
        EXPECT_EQ(choice.folder, c.folder);
        EXPECT_EQ(choice.userFolder, c.userFolder);
        EXPECT_EQ(choice.samples, c.samples);
        EXPECT_TRUE(choice.error.empty());
    }
}

TEST(UserFolderChoice, InstalledCopyWithoutAnyHomeIsAnError) {
    // The last value is an empty config home. The program folder is not writable either, so no
    // folder is left to choose, and the message must name HOME so that the user knows what to set.
    const FolderChoice choice = ChooseFolder({"/usr/lib/zo-keys/", false, "/usr/share/zo-keys/", ""});
    EXPECT_TRUE(choice.folder.empty());
    EXPECT_NE(choice.error.find("HOME"), std::string::npos);
}

TEST(UserFolderChoice, ConfigHomeTakesOnlyAnAbsoluteXdgConfigHome) {
    // HOME is fixed so that the default path can be written out in full below.
    const ScopedEnv home("HOME", "/home/someone");
    {
        const ScopedEnv config("XDG_CONFIG_HOME", "/elsewhere/conf");
        EXPECT_EQ(ConfigHome(), "/elsewhere/conf/");
    }
    {
        // A relative value is dropped altogether, not joined to HOME, and the result is the same
        // as with no value.
        const ScopedEnv config("XDG_CONFIG_HOME", "relative/conf");
        EXPECT_EQ(ConfigHome(), "/home/someone/.config/");
    }
    const ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(ConfigHome(), "/home/someone/.config/");
}

// Relative to the program folder: from "usr/lib/zo-keys/" two steps up reach "usr/", and from
// there the path goes down to "usr/share/zo-keys/", where the tree below puts its samples.
constexpr const char* kDataFromProgram = "../../share/zo-keys/";

// An installed tree as the package lays it out, with two samples.
struct InstalledTree {
    // Members are initialised in the order they are declared, and the next two are built from
    // root, so root must stay first.
    std::string root = FreshFolder();
    std::string program = root + "usr/lib/zo-keys/";
    // Only named here, never created, so a test can tell whether the code under test made it.
    std::string config = root + "home/.config/";
    InstalledTree() {
        fs::create_directories(program);
        WriteFile(root + "usr/share/zo-keys/DEF/cpp.kdf", "inc=#include <[CRSR]>\r\n");
        WriteFile(root + "usr/share/zo-keys/MACRO/sample.KMA", "Hello[CR]");
        WriteFile(root + "usr/share/zo-keys/zo_keys.md", "# manual\n");
    }
    // The facts about the program and data folders come from the real tree on disk. Only the
    // config home is replaced before choosing, which keeps these tests out of the home of whoever
    // runs them.
    FolderChoice Choice() const {
        FolderFacts facts = GatherFacts(program, kDataFromProgram);
        facts.configHome = config;
        return ChooseFolder(facts);
    }
};

TEST(UserFolderSeeding, FirstStartCreatesPrivateFoldersAndCopiesEverySample) {
    const InstalledTree tree;
    const FolderChoice choice = tree.Choice();
    ASSERT_TRUE(choice.userFolder);
    const SeedReport report = PrepareUserFolder(choice);
    ASSERT_TRUE(report.ok) << report.error;
    EXPECT_EQ(choice.folder, tree.config + "zo-keys/");
    // The parent ".config" did not exist either, so it too must be made private, not just the
    // folders below it.
    for (const std::string& made :
         {tree.root + "home/.config", tree.config + "zo-keys", choice.folder + "DEF"}) {
        EXPECT_EQ(Mode(made), 0700u) << made;
    }
    EXPECT_EQ(ReadBytes(choice.folder + "DEF/cpp.kdf"), "inc=#include <[CRSR]>\r\n");
    EXPECT_EQ(ReadBytes(choice.folder + "MACRO/sample.KMA"), "Hello[CR]");
    EXPECT_FALSE(fs::exists(choice.folder + "zo_keys.md")) << "only DEF and MACRO are the user's to change";
    // The two are cpp.kdf and sample.KMA; the manual is not counted.
    EXPECT_EQ(report.seeded.size(), 2u);
}

TEST(UserFolderSeeding, LaterStartsNeverTouchTheUsersFiles) {
    const InstalledTree tree;
    const FolderChoice choice = tree.Choice();
    ASSERT_TRUE(PrepareUserFolder(choice).ok);
    WriteFile(choice.folder + "DEF/cpp.kdf", "inc=mine\r\n");
    fs::remove(choice.folder + "MACRO/sample.KMA");
    // On a file system that tells case apart, sample.KMA is now missing. Seeding must compare
    // names without regard to case, or it would put a second macro of the same name beside the
    // user's.
    WriteFile(choice.folder + "MACRO/SAMPLE.kma", "my macro");  // the same name under another case
    WriteFile(choice.folder + "DEF/own.kdf", "x=y\r\n");
    // Mode 0750 differs from the 0700 of a new folder, so a second preparation that set the mode
    // again would show up below.
    fs::permissions(choice.folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);

    const SeedReport again = PrepareUserFolder(choice);
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_TRUE(again.seeded.empty());
    EXPECT_EQ(ReadBytes(choice.folder + "DEF/cpp.kdf"), "inc=mine\r\n");
    EXPECT_EQ(ReadBytes(choice.folder + "MACRO/SAMPLE.kma"), "my macro");
    EXPECT_FALSE(fs::exists(choice.folder + "MACRO/sample.KMA"));
    EXPECT_EQ(ReadBytes(choice.folder + "DEF/own.kdf"), "x=y\r\n");
    EXPECT_EQ(Mode(choice.folder), 0750u) << "a mode the user chose stays";
}

// Seeding looks only at what is missing now and keeps no memory of deletions. After the first
// start one sample is added to the installed data and one is removed from the user's folder, so
// the next start copies exactly two: new.kdf and cpp.kdf.
TEST(UserFolderSeeding, ASampleAddedByAnUpgradeArrivesAndADeletedOneComesBack) {
    const InstalledTree tree;
    const FolderChoice choice = tree.Choice();
    ASSERT_TRUE(PrepareUserFolder(choice).ok);
    WriteFile(tree.root + "usr/share/zo-keys/DEF/new.kdf", "n=new\r\n");
    fs::remove(choice.folder + "DEF/cpp.kdf");
    const SeedReport report = PrepareUserFolder(choice);
    ASSERT_TRUE(report.ok) << report.error;
    EXPECT_EQ(ReadBytes(choice.folder + "DEF/new.kdf"), "n=new\r\n");
    EXPECT_TRUE(fs::exists(choice.folder + "DEF/cpp.kdf"));
    EXPECT_EQ(report.seeded.size(), 2u);
}

TEST(UserFolderSeeding, AFileWhereTheFolderShouldBeIsReportedAndLeftAlone) {
    const InstalledTree tree;
    const FolderChoice choice = tree.Choice();
    // A plain file takes the very path where the folder has to go. Preparation must stop with an
    // error, since making room would destroy something of the user's.
    WriteFile(tree.config + "zo-keys", "not a folder");
    const SeedReport report = PrepareUserFolder(choice);
    EXPECT_FALSE(report.ok);
    EXPECT_NE(report.error.find("zo-keys exists and is not a folder"), std::string::npos) << report.error;
    EXPECT_EQ(ReadBytes(tree.config + "zo-keys"), "not a folder");
}

TEST(UserFolderInUse, PortableCopyKeepsItsOwnFolderAndCreatesNothing) {
    const std::string program = FreshFolder();
    const std::string config = FreshFolder() + "conf/";
    const ScopedEnv env("XDG_CONFIG_HOME", config.c_str());
    std::string error;
    EXPECT_EQ(FolderInUse(program, kDataFromProgram, error), program);
    // The config folder was never created, so its absence shows that a portable start leaves no
    // trace in the user's settings.
    EXPECT_FALSE(fs::exists(config));
}

TEST(UserFolderInUse, APortableFolderWhereAnInstalledOneWouldLieStaysPortable) {
    const InstalledTree tree;
    // This one file turns the decision. The installed data is still found at its relative path,
    // but a program folder with a DEF of its own counts as portable; the next test has the same
    // tree without the file and gets the user's folder.
    WriteFile(tree.program + "DEF/own.kdf", "x=y\r\n");
    const ScopedEnv env("XDG_CONFIG_HOME", tree.config.c_str());
    std::string error;
    EXPECT_EQ(FolderInUse(tree.program, kDataFromProgram, error), tree.program);
    EXPECT_FALSE(fs::exists(tree.config));
}

TEST(UserFolderInUse, InstalledCopyGetsTheSeededUserFolder) {
    const InstalledTree tree;
    const ScopedEnv env("XDG_CONFIG_HOME", tree.config.c_str());
    std::string error;
    // FolderInUse does the whole job in one call: it gathers the facts, chooses and seeds. It
    // takes no config home as an argument, so the test steers it through XDG_CONFIG_HOME.
    EXPECT_EQ(FolderInUse(tree.program, kDataFromProgram, error), tree.config + "zo-keys/") << error;
    EXPECT_TRUE(fs::exists(tree.config + "zo-keys/DEF/cpp.kdf"));
}

}  // namespace
}  // namespace zo::folders
