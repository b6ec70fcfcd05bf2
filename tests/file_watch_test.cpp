// The change notifications of the current definition file on Linux: a write in place, an append and an
// editor's save by rename count; another file of the folder, a read and a deletion do not.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/posix/inotify_file_watch.h"

namespace zo::posix {
namespace {

namespace fs = std::filesystem;

class FileWatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("zo_watch_" + std::to_string(getpid()));
        fs::create_directories(folder_);
        Write("t.kdf", "a=1\r\n");
        ASSERT_GE(watch_.Fd(), 0);
        watch_.Watch((folder_ / "t.kdf").string());
    }
    void TearDown() override { fs::remove_all(folder_); }
    void Write(const std::string& name, const std::string& bytes, std::ios::openmode mode = std::ios::trunc) {
        std::ofstream(folder_ / name, std::ios::binary | mode) << bytes;
    }

    fs::path folder_;
    InotifyFileWatch watch_;
};

TEST_F(FileWatchTest, WritesAppendsAndRenameSavesCountOthersDoNot) {
    EXPECT_FALSE(watch_.Changed());
    Write("t.kdf", "b=2\n", std::ios::app);  // printf 'b=2\n' >> t.kdf
    EXPECT_TRUE(watch_.Changed());
    EXPECT_FALSE(watch_.Changed()) << "told once";

    Write("t.kdf.new", "c=3\n");  // an editor's save: a new file renamed over the old one
    EXPECT_FALSE(watch_.Changed()) << "another file of the folder";
    fs::rename(folder_ / "t.kdf.new", folder_ / "t.kdf");
    EXPECT_TRUE(watch_.Changed());

    { std::ifstream read(folder_ / "t.kdf"); }
    Write("t.kdf2", "x");
    fs::remove(folder_ / "t.kdf");
    EXPECT_FALSE(watch_.Changed()) << "a read, a file whose name begins alike, a deletion";
    Write("t.kdf", "d=4\n");  // put back
    EXPECT_TRUE(watch_.Changed());
}

TEST_F(FileWatchTest, AnotherPathOrNoneReplacesTheWatch) {
    Write("u.kdf", "");
    Write("t.kdf", "b=2\n");  // queued before the watch moves: no longer counts
    watch_.Watch((folder_ / "u.kdf").string());
    EXPECT_FALSE(watch_.Changed());
    Write("t.kdf", "c=3\n");
    EXPECT_FALSE(watch_.Changed());
    Write("u.kdf", "c=3\n");
    EXPECT_TRUE(watch_.Poll());
    EXPECT_TRUE(watch_.Changed()) << "Poll keeps the change for Changed";
    watch_.Watch("");
    Write("u.kdf", "d=4\n");
    EXPECT_FALSE(watch_.Changed());
}

}  // namespace
}  // namespace zo::posix
