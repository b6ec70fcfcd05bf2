// One program per user and desktop session: the second start finds the first and asks it to show itself.
#include "base/single_instance.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/support/test_files.h"

namespace zo::instance {
namespace {

namespace fs = std::filesystem;
using test::FreshFolder;

// A zero timeout makes poll return at once, so this tells only whether something is pending now; 0
// (nothing) and -1 (failure) both give false.
bool Readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1;
}

// The name becomes part of a file name, so slashes and colons turn into underscores while the dots
// of a host stay. The screen after the display number is dropped: ":0" and ":0.1" both give
// "display-_0" and so share one instance. An unset and an empty display count as the same session.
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
    // The first parent_path only strips the trailing slash and the second steps up to "run/", so
    // just "run" is made here. "zo-keys" is left for the instance to create, which lets the mode
    // check below test its own work.
    fs::create_directories(fs::path(folder).parent_path().parent_path());
    SingleInstance first(folder, "display-_0");
    // An assertion, since every later step needs the first instance to hold the session.
    ASSERT_FALSE(first.AnotherInstanceRunning()) << first.Error();
    EXPECT_TRUE(first.Error().empty()) << first.Error();
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // The mask keeps only the permission bits, because st_mode also carries the file type.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_GE(first.ShowRequestFd(), 0);
    EXPECT_FALSE(first.TakeShowRequests());

    SingleInstance second(folder, "display-_0");
    EXPECT_TRUE(second.AnotherInstanceRunning());
    // Only the instance that holds the session has a descriptor to watch; the second gets -1 and
    // can merely send.
    EXPECT_EQ(second.ShowRequestFd(), -1);
    EXPECT_TRUE(second.NotifyRunningInstance());
    // No waiting here: the request must already be pending on the first instance's descriptor when
    // NotifyRunningInstance returns.
    EXPECT_TRUE(Readable(first.ShowRequestFd()));
    EXPECT_TRUE(first.TakeShowRequests());
    EXPECT_FALSE(first.TakeShowRequests()) << "each request is taken once";

    SingleInstance otherSession(folder, "display-_1");
    EXPECT_FALSE(otherSession.AnotherInstanceRunning()) << "another display is another session";
}

TEST(SingleInstance, TheNextStartAfterTheEndRunsEvenOverASocketLeftBehind) {
    const std::string folder = FreshFolder() + "zo-keys/";
    {
        // The inner block ends this instance before the next check, so its destructor must have
        // removed the socket file.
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
    // Binding creates the file at the path and closing the descriptor does not remove it. The next
    // start therefore meets a socket file that nothing answers on, and must not take it for a
    // running instance.
    ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(stale);

    SingleInstance next(folder, "display-_0");
    EXPECT_FALSE(next.AnotherInstanceRunning());
    EXPECT_TRUE(next.Error().empty()) << next.Error();
    // A third start proves that the leftover was really replaced: it can reach the new socket, and
    // its request arrives at "next".
    SingleInstance later(folder, "display-_0");
    EXPECT_TRUE(later.AnotherInstanceRunning());
    EXPECT_TRUE(later.NotifyRunningInstance());
    EXPECT_TRUE(next.TakeShowRequests());
}

TEST(SingleInstance, NoAnswerWhenNobodyListens) {
    // AnotherInstanceRunning is never called and no other instance was started for this folder, so
    // the request has nobody to reach and must come back as false.
    SingleInstance lonely(FreshFolder() + "zo-keys/", "display-_0");
    EXPECT_FALSE(lonely.NotifyRunningInstance());
}

TEST(SingleInstance, AFolderOthersCanEnterIsRefusedAndTheProgramRunsAlone) {
    const std::string folder = FreshFolder() + "open/";
    fs::create_directories(folder);
    // This gives mode 0705: the group has nothing, yet read and enter rights for others are
    // already enough for a refusal.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    SingleInstance instance(folder, "display-_0");
    // A refused folder without a fallback does not stop the program: it counts as the only
    // instance, with the reason in Error() and no descriptor for show requests.
    EXPECT_FALSE(instance.AnotherInstanceRunning());
    EXPECT_NE(instance.Error().find("not a private folder"), std::string::npos) << instance.Error();
    EXPECT_EQ(instance.ShowRequestFd(), -1);
    // The folder has to be checked before the lock file is made, or a file would be left in a
    // folder that was refused.
    EXPECT_FALSE(fs::exists(folder + "display-_0.lock"));
}

// A folder the program must not use (open to others, or a link another user planted) gives way to the
// user's own fallback, and says so; a second start looks there too and finds the first.
TEST(SingleInstance, ARefusedFolderGivesWayToTheFallbackAndSaysSo) {
    const std::string root = FreshFolder();
    fs::create_directories(root + "open");
    fs::permissions(root + "open", fs::perms::all);
    fs::create_directories(root + "elsewhere");
    // The link leads to an ordinary folder, so this case is about the link itself being refused,
    // not a missing target.
    fs::create_directory_symlink(root + "elsewhere", root + "link");
    for (const char* refused : {"open/", "link/"}) {
        SCOPED_TRACE(refused);
        // Both names are four letters and a slash, so taking four characters drops the slash:
        // "open/" gives "open-cache/zo-keys-run/". Each round gets its own fallback and cannot
        // meet files of the round before.
        const std::string fallback = root + std::string(refused, 4) + "-cache/zo-keys-run/";
        SingleInstance first(root + refused, "display-_0", fallback);
        EXPECT_FALSE(first.AnotherInstanceRunning());
        // Using the fallback is not a failure: Error() stays empty and the explanation goes to
        // Notice().
        EXPECT_EQ(first.Error(), "");
        EXPECT_EQ(first.Notice(), root + std::string(refused, 4) +
                                      " is not a private folder of this user: the show socket is in " +
                                      fallback + " instead");
        EXPECT_EQ(first.Folder(), fallback);
        ASSERT_GE(first.ShowRequestFd(), 0);
        EXPECT_TRUE(fs::is_socket(fallback + "display-_0.sock"));
        EXPECT_FALSE(fs::exists(root + refused + "display-_0.lock"));

        SingleInstance second(root + refused, "display-_0", fallback);
        EXPECT_TRUE(second.AnotherInstanceRunning());
        EXPECT_TRUE(second.NotifyRunningInstance());
        // Waits up to 100 times 10 ms, about one second, for the request; poll without descriptors
        // is a plain sleep.
        for (int i = 0; i < 100 && !Readable(first.ShowRequestFd()); ++i) ::poll(nullptr, 0, 10);
        EXPECT_TRUE(first.TakeShowRequests());
    }
    EXPECT_TRUE(fs::is_empty(root + "elsewhere")) << "nothing went through the link";
}

TEST(SingleInstance, WhenTheFallbackCannotBeUsedEitherBothReasonsAreGiven) {
    const std::string root = FreshFolder();
    fs::create_directories(root + "open");
    fs::permissions(root + "open", fs::perms::all);
    fs::create_directories(root + "also-open");
    fs::permissions(root + "also-open", fs::perms::all);
    SingleInstance instance(root + "open/", "display-_0", root + "also-open/");
    EXPECT_FALSE(instance.AnotherInstanceRunning());
    // The reasons stand in the order the folders were tried, joined by "; ", and each path is
    // shown without its trailing slash.
    EXPECT_EQ(instance.Error(), root + "open is not a private folder of this user; " + root +
                                    "also-open is not a private folder of this user");
    EXPECT_EQ(instance.ShowRequestFd(), -1);
}

TEST(SingleInstance, TheFallbackLiesInTheUsersCache) {
    const char* old = std::getenv("XDG_CACHE_HOME");
    // The value is copied before setenv changes the variable, as the pointer from getenv may no
    // longer hold the old text. Afterwards "old" is only compared with null.
    const std::string saved = old != nullptr ? old : "";
    ::setenv("XDG_CACHE_HOME", "/home/u/.cache/", 1);
    // The value already ends in a slash, and the result must not double it.
    EXPECT_EQ(FallbackRuntimeFolder(), "/home/u/.cache/zo-keys-run/");
    ::setenv("XDG_CACHE_HOME", "relative", 1);
    const char* home = std::getenv("HOME");
    // A relative XDG_CACHE_HOME is ignored in favour of HOME. The test leaves HOME as it finds it,
    // so the check runs only where HOME is an absolute path.
    if (home != nullptr && home[0] == '/') {
        EXPECT_EQ(FallbackRuntimeFolder(), std::string(home) + "/.cache/zo-keys-run/");
    }
    // A variable that was unset is unset again rather than left empty. The checks above are
    // EXPECTs, which do not leave the test on failure, so this line is still reached.
    old != nullptr ? ::setenv("XDG_CACHE_HOME", saved.c_str(), 1) : ::unsetenv("XDG_CACHE_HOME");
}

}  // namespace
}  // namespace zo::instance
