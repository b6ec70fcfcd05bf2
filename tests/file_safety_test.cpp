// Files are never lost or hollowed out: a file replaced whole keeps its mode and owner, a symbolic link
// keeps leading to the file that is replaced, a file that is not a regular one is never opened (it would
// block or never end), and a write that fails leaves the old file and reports why.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/file_access.h"
#include "settings/config.h"
#include "settings/ini_file.h"
#include "tests/support/test_files.h"

namespace zo::test {
namespace {

namespace fs = std::filesystem;

// Follows links, as stat does, and keeps the set-id and sticky bits besides the permissions. A
// failed stat gives 0xFFFF, which no masked mode can equal because the mask ends at 07777 (0xFFF),
// so a missing file fails the comparison instead of matching by chance.
unsigned ModeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0xFFFFu;
}

// While it lives, every write that would make a file longer fails, as on a full disk.
class NoRoomToWrite {
  public:
    NoRoomToWrite() {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
        // write fail with EFBIG, which the code under test can report.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = saved_;
        // Only the soft limit drops to zero. The hard limit keeps its saved value, so the
        // destructor can raise the soft one again without privileges.
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    // The limit goes back before the signal handler does. In the other order a write between the
    // two steps could still pass the limit and end the process.
    ~NoRoomToWrite() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

  private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

// Looks at the folder's direct entries only, and finds the marker anywhere in the name, whatever
// process number follows it.
bool NoTemporaryFileIn(const std::string& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".zo-tmp-") != std::string::npos) return false;
    }
    return true;
}

// One row: the mode the old file is given, the privateFile argument of ReplaceWhole, and the mode
// expected afterwards. With privateFile false the mode carries over, 0640 to 0640; with true, 0664
// ends as 0600.
struct ModeCase {
    const char* name;
    unsigned before;
    bool privateFile;
    unsigned after;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ModeCase. Without it a failure would show the parameter as raw bytes.
void PrintTo(const ModeCase& mode, std::ostream* out) {
    *out << mode.name;
}

class ReplaceKeepsTheMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ReplaceKeepsTheMode, OfTheFileItReplaces) {
    const std::string file = FreshFolder() + "file";
    WriteFile(file, "old");
    // chmod sets the mode exactly, while the mode a file is created with is cut by the umask of
    // whoever runs the tests.
    ASSERT_EQ(::chmod(file.c_str(), GetParam().before), 0);
    ASSERT_TRUE(files::ReplaceWhole(file, "new", GetParam().privateFile));
    EXPECT_EQ(ReadBytes(file), "new");
    EXPECT_EQ(ModeOf(file), GetParam().after);
}

// The last argument names each instance after its row, so the row names must be unique and made of
// letters and digits for GoogleTest to accept them.
INSTANTIATE_TEST_SUITE_P(Modes, ReplaceKeepsTheMode,
                         ::testing::Values(ModeCase{"PrivateIni", 0600, false, 0600},
                                           ModeCase{"GroupReadable", 0640, false, 0640},
                                           ModeCase{"Executable", 0755, false, 0755},
                                           ModeCase{"PrivateFileLosesGroupAndOthers", 0664, true, 0600}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(FileSafety, ANewPrivateFileIsTheUsersAlone) {
    const std::string file = FreshFolder() + "macro.KMA";
    ASSERT_TRUE(files::ReplaceWhole(file, "x\n\r", true));
    EXPECT_EQ(ModeOf(file), 0600u);
}

TEST(FileSafety, ReplaceKeepsTheOwnerWhereItMay) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can hand a file to another owner";
    const std::string file = FreshFolder() + "file";
    WriteFile(file, "old");
    // User and group get different numbers so that a mix-up of the two would show. Neither needs
    // an account, since chown takes bare numbers.
    ASSERT_EQ(::chown(file.c_str(), 4321, 4322), 0);
    ASSERT_TRUE(files::ReplaceWhole(file, "new"));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 4322u);
}

TEST(FileSafety, SavedSettingsGoToTheTargetOfASymlinkedIniAndTheLinkStays) {
    const std::string folder = FreshFolder();
    // The comment line and the CRLF endings are there to show that a save changes the DELAY value
    // and carries the user's own line over.
    WriteFile(folder + "real/settings.ini", "[ZO_KEYS]\r\nDELAY=10\r\n; mine\r\n");
    // A link to a link, the first one relative: both stay links.
    fs::create_symlink("real/settings.ini", folder + "middle.ini");
    fs::create_symlink(folder + "middle.ini", folder + "_zo_keys.ini");
    {
        Config config;
        config.IniFile = folder + "_zo_keys.ini";
        config.Load(folder);
        config.Delay = 25;
        ASSERT_TRUE(config.Save());
    }
    EXPECT_TRUE(fs::is_symlink(folder + "_zo_keys.ini"));
    EXPECT_TRUE(fs::is_symlink(folder + "middle.ini"));
    const std::string saved = ReadBytes(folder + "real/settings.ini");
    EXPECT_NE(saved.find("DELAY=25\r\n"), std::string::npos);
    EXPECT_NE(saved.find("; mine\r\n"), std::string::npos);
    // Leftovers are looked for beside the target, which is the file really replaced, and not
    // beside the links.
    EXPECT_TRUE(NoTemporaryFileIn(folder + "real"));
}

// Where the program writes its own files (macros, samples, the autostart entry) a link planted in the
// file's place is replaced by a regular file; what it led to stays as it was.
TEST(FileSafety, ALinkInThePlaceOfAFileWrittenIsReplacedNotFollowed) {
    const std::string folder = FreshFolder();
    const std::string outside = FreshFolder() + "target";
    WriteFile(outside, "theirs");
    fs::create_symlink(outside, folder + "saved.KMA");
    fs::create_symlink(outside, folder + "scratch.KMA");
    // This link leads to nothing, so a write that followed it would create "nowhere"; the check
    // for that name below would catch it.
    fs::create_symlink(folder + "nowhere", folder + "dangling.KMA");

    // Both ways of writing are tried: ReplaceWhole in one call, and OutputFile with Create, Write
    // and Close.
    ASSERT_TRUE(files::ReplaceWhole(folder + "saved.KMA", "saved", true));
    files::OutputFile out;
    ASSERT_TRUE(out.Create(folder + "scratch.KMA", true));
    ASSERT_TRUE(out.Write("recorded"));
    out.Close();
    ASSERT_TRUE(files::ReplaceWhole(folder + "dangling.KMA", "sample"));

    EXPECT_EQ(ReadBytes(outside), "theirs");
    EXPECT_FALSE(fs::exists(folder + "nowhere"));
    for (const auto& [name, bytes] : {std::pair{"saved.KMA", "saved"}, std::pair{"scratch.KMA", "recorded"},
                                      std::pair{"dangling.KMA", "sample"}}) {
        EXPECT_FALSE(fs::is_symlink(folder + name)) << name;
        EXPECT_EQ(ReadBytes(folder + name), bytes) << name;
    }
    EXPECT_EQ(ModeOf(folder + "saved.KMA"), 0600u);
    EXPECT_TRUE(NoTemporaryFileIn(folder));
}

TEST(FileSafety, OnlyTempFilesOfTheProgramsPatternWhoseWriterIsGoneAreRemoved) {
    const std::string folder = FreshFolder();
    // The parent is another process that is still running, so a temporary file bearing its number
    // has to stay.
    const std::string parent = std::to_string(::getppid());
    // The first two numbers lie above the highest process number Linux hands out (4194304), so no
    // writer can be alive. The others miss the pattern: no number after the marker, no marker at
    // all, nothing before the marker, or a letter after the digits.
    for (const char* name : {"a.ini.zo-tmp-999999999", "b.KMA.zo-tmp-2147483646", "mine.zo-tmp-", "keep.txt",
                             ".zo-tmp-999999999", "c.zo-tmp-12x"}) {
        WriteFile(folder + name, "");
    }
    WriteFile(folder + "d.ini.zo-tmp-" + parent, "");
    WriteFile(files::TempNameFor(folder + "e.ini"), "");  // this process writes none at a start
    // The comparison depends on order: the names have to come back as a, b, e and without their
    // folder, although a directory is listed in no fixed order.
    EXPECT_EQ(files::RemoveStaleTemps(folder),
              (std::vector<std::string>{"a.ini.zo-tmp-999999999", "b.KMA.zo-tmp-2147483646",
                                        fs::path(files::TempNameFor("e.ini")).string()}));
    EXPECT_TRUE(fs::exists(folder + "d.ini.zo-tmp-" + parent)) << "its writer may still be writing";
    EXPECT_TRUE(fs::exists(folder + "keep.txt"));
    EXPECT_TRUE(fs::exists(folder + "mine.zo-tmp-"));
    EXPECT_TRUE(fs::exists(folder + "c.zo-tmp-12x"));
    // A folder that does not exist gives an empty list, not an exception.
    EXPECT_TRUE(files::RemoveStaleTemps(folder + "missing").empty());
}

TEST(FileSafety, AFifoIsNeverOpenedAndSavingOverItIsRefused) {
    const std::string fifo = FreshFolder() + "_zo_keys.ini";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    files::InputFile in;
    EXPECT_FALSE(in.Open(fifo));  // no writer: an open that waited would never return
    EXPECT_EQ(in.Why(), "it is not a regular file");
    files::OutputFile out;
    // Unlike a link in the file's place, which is replaced, a FIFO makes Create fail.
    EXPECT_FALSE(out.Create(fifo, true));
    std::string reason;
    EXPECT_FALSE(ini::ReadIniFile(fifo, &reason).has_value());
    EXPECT_EQ(reason, "it is not a regular file");

    Config config;
    config.IniFile = fifo;
    config.Load("/x/");
    EXPECT_EQ(config.Delay, 50);  // the defaults, as for a missing file
    EXPECT_FALSE(config.Save(&reason));
    EXPECT_EQ(reason, "it is not a regular file");
    struct stat info {};
    // lstat looks at the entry itself: it must still be the FIFO, neither replaced by a regular
    // file nor removed by the refused save.
    ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST(FileSafety, DevicesAreNoFilesToRead) {
    files::InputFile in;
    // Reading /dev/zero would never end, /dev/null would pass for an empty file, and a directory
    // can be opened for reading but yields no bytes.
    EXPECT_FALSE(in.Open("/dev/zero"));
    EXPECT_FALSE(in.Open("/dev/null"));
    EXPECT_FALSE(in.Open("/"));
}

TEST(FileSafety, AFailedSaveLeavesTheOldIniAndSaysWhy) {
    const std::string folder = FreshFolder();
    const std::string old = "[ZO_KEYS]\r\nDELAY=10\r\n";
    WriteFile(folder + "_zo_keys.ini", old);
    Config config;
    config.IniFile = folder + "_zo_keys.ini";
    config.Load(folder);
    config.Delay = 99;
    std::string reason;
    {
        // The limit holds for the whole process, so the block covers the save alone; the old file
        // is written before it and read back after it.
        const NoRoomToWrite full;
        EXPECT_FALSE(config.Save(&reason));
    }
    // This is the system's text for EFBIG, the error a write gets at the file size limit. A disk
    // that is really full would give another.
    EXPECT_EQ(reason, "File too large");
    EXPECT_EQ(ReadBytes(folder + "_zo_keys.ini"), old);
    EXPECT_TRUE(NoTemporaryFileIn(folder));
}

}  // namespace
}  // namespace zo::test
