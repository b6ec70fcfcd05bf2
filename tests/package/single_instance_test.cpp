// One program per user and desktop session: the second start finds the first and asks it to show itself.
#include "base/single_instance.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "tests/support/test_files.h"

namespace zo::instance {
namespace {

namespace fs = std::filesystem;
using test::FreshFolder;

bool Readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1;
}

TEST(SingleInstanceSession, NameIsOnePerDisplayAndSafeAsAFileName) {
    struct Case {
        const char* display;
        const char* name;
    } const cases[] = {
        {nullptr, "display-none"},
        {"", "display-none"},
        {":0", "display-_0"},
        {":0.1", "display-_0"},
        {"localhost:10.0", "display-localhost_10"},
        {"host.example.org:1", "display-host.example.org_1"},
        {"/tmp/../etc/x:0", "display-_tmp_.._etc_x_0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display != nullptr ? c.display : "(unset)");
        EXPECT_EQ(SessionName(c.display), c.name);
    }
}

TEST(SingleInstance, SecondStartFindsTheFirstAndAsksItToShow) {
    const std::string folder = FreshFolder() + "run/zo-keys/";
    fs::create_directories(fs::path(folder).parent_path().parent_path());
    SingleInstance first(folder, "display-_0");
    ASSERT_FALSE(first.AnotherInstanceRunning()) << first.Error();
    EXPECT_TRUE(first.Error().empty()) << first.Error();
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_GE(first.ShowRequestFd(), 0);
    EXPECT_FALSE(first.TakeShowRequests());

    SingleInstance second(folder, "display-_0");
    EXPECT_TRUE(second.AnotherInstanceRunning());
    EXPECT_EQ(second.ShowRequestFd(), -1);
    EXPECT_TRUE(second.NotifyRunningInstance());
    EXPECT_TRUE(Readable(first.ShowRequestFd()));
    EXPECT_TRUE(first.TakeShowRequests());
    EXPECT_FALSE(first.TakeShowRequests()) << "each request is taken once";

    SingleInstance otherSession(folder, "display-_1");
    EXPECT_FALSE(otherSession.AnotherInstanceRunning()) << "another display is another session";
}

TEST(SingleInstance, TheNextStartAfterTheEndRunsEvenOverASocketLeftBehind) {
    const std::string folder = FreshFolder() + "zo-keys/";
    {
        SingleInstance first(folder, "display-_0");
        ASSERT_FALSE(first.AnotherInstanceRunning());
    }
    EXPECT_FALSE(fs::exists(folder + "display-_0.sock"));
    // A program that was killed leaves its socket, bound to nobody.
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = folder + "display-_0.sock";
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(stale);

    SingleInstance next(folder, "display-_0");
    EXPECT_FALSE(next.AnotherInstanceRunning());
    EXPECT_TRUE(next.Error().empty()) << next.Error();
    SingleInstance later(folder, "display-_0");
    EXPECT_TRUE(later.AnotherInstanceRunning());
    EXPECT_TRUE(later.NotifyRunningInstance());
    EXPECT_TRUE(next.TakeShowRequests());
}

TEST(SingleInstance, NoAnswerWhenNobodyListens) {
    SingleInstance lonely(FreshFolder() + "zo-keys/", "display-_0");
    EXPECT_FALSE(lonely.NotifyRunningInstance());
}

TEST(SingleInstance, AFolderOthersCanEnterIsRefusedAndTheProgramRunsAlone) {
    const std::string folder = FreshFolder() + "open/";
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    SingleInstance instance(folder, "display-_0");
    EXPECT_FALSE(instance.AnotherInstanceRunning());
    EXPECT_NE(instance.Error().find("not a private folder"), std::string::npos) << instance.Error();
    EXPECT_EQ(instance.ShowRequestFd(), -1);
    EXPECT_FALSE(fs::exists(folder + "display-_0.lock"));
}

}  // namespace
}  // namespace zo::instance
