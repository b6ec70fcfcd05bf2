/*
 * Decides by a file lock whether this start is the first of its session, and carries the wish to
 * show the frame from a later start to the first over a local socket. AnotherInstanceRunning has
 * to come first, because it may switch the folder to the fallback, and the socket's path is built
 * from that folder afterwards. On true the caller goes on to NotifyRunningInstance; on false it
 * watches the listening descriptor and calls TakeShowRequests when it becomes readable. The lock
 * and the listener stay open until the object is destroyed, so it has to live as long as the
 * program.
 */
#include "base/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace zo::instance {
namespace {

constexpr char kShowRequest[] = "show\n";
constexpr int kAnswerWithinMs = 1000;
constexpr int kRetryEveryMs = 50;

bool FillAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The path and its terminating zero must both fit; a longer path is refused, as a shortened
    // one would name another socket.
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

void CloseIfOpen(int& fd) {
    if (fd >= 0) ::close(fd);
    // With -1 set, a later call or the destructor cannot close a number that meanwhile belongs to
    // another file.
    fd = -1;
}

}  // namespace

std::string RuntimeFolder() {
    // A relative value is ignored, as it would name a different folder for each working directory.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/') {
        std::string folder = runtime;
        if (folder.back() != '/') folder += '/';
        return folder + "zo-keys/";
    }
    return "/tmp/zo-keys-" + std::to_string(::getuid()) + "/";
}

std::string FallbackRuntimeFolder() {
    std::string cache;
    if (const char* home = std::getenv("XDG_CACHE_HOME"); home != nullptr && home[0] == '/') {
        cache = home;
    } else if (const char* user = std::getenv("HOME"); user != nullptr && user[0] == '/') {
        cache = std::string(user) + "/.cache";
    } else {
        return {};
    }
    // The text holds at least "/" here, so back() and pop_back() are valid.
    if (cache.back() == '/') cache.pop_back();
    return cache + "/zo-keys-run/";
}

std::string SessionName(const char* display) {
    if (display == nullptr || *display == '\0') return "display-none";
    std::string name = display;
    // ":0.1" and ":0" are one session; a '.' before the last ':' belongs to the host name.
    const std::size_t colon = name.rfind(':');
    const std::size_t dot = name.rfind('.');
    // ":0.1" becomes ":0" and ends as "display-_0"; in "my.host:0" the dot stands before the colon
    // and stays, giving "display-my.host_0".
    if (colon != std::string::npos && dot != std::string::npos && dot > colon) name.erase(dot);
    for (char& c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '-' || c == '_';
        if (!plain) c = '_';
    }
    return "display-" + name;
}

SingleInstance::SingleInstance(std::string folder, std::string session, std::string fallback)
    : folder_(std::move(folder)), session_(std::move(session)), fallback_(std::move(fallback)) {
    // File names are appended directly to the folder, and PrepareFolder cuts exactly one character
    // off its end, so the slash must be there.
    if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
    if (!fallback_.empty() && fallback_.back() != '/') fallback_ += '/';
}

SingleInstance SingleInstance::ForThisSession() {
    return SingleInstance(RuntimeFolder(), SessionName(std::getenv("DISPLAY")), FallbackRuntimeFolder());
}

SingleInstance::SingleInstance(SingleInstance&& other) noexcept
    : folder_(std::move(other.folder_)),
      session_(std::move(other.session_)),
      fallback_(std::move(other.fallback_)),
      error_(std::move(other.error_)),
      notice_(std::move(other.notice_)),
      lock_(std::exchange(other.lock_, -1)),
      listener_(std::exchange(other.listener_, -1)) {}

SingleInstance::~SingleInstance() {
    // The socket file goes while the lock is still held. After the release a new start could
    // already have made its own socket there, and this would delete it.
    if (listener_ >= 0) ::unlink((folder_ + session_ + ".sock").c_str());
    CloseIfOpen(listener_);
    CloseIfOpen(lock_);  // releases the lock
}

// The folder must be the user's own and closed to everyone else, or another user could stand in for the
// running program.
bool SingleInstance::PrepareFolder() {
    // The slash is cut off because lstat on a path ending in "/" would follow a link instead of
    // reporting it.
    std::string parent = folder_.substr(0, folder_.size() - 1);
    if (::mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST) {
        error_ = "cannot create " + parent + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    // An existing folder passes mkdir unchecked, so its kind, owner and mode are tested here for
    // both cases. A link fails as not being a folder, and 077 covers every group and other bit.
    if (::lstat(parent.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
        (info.st_mode & 077) != 0) {
        error_ = parent + " is not a private folder of this user";
        return false;
    }
    return true;
}

bool SingleInstance::AnotherInstanceRunning() {
    // Opening and locking the file once more would conflict with this object's own lock and look
    // like another program.
    if (lock_ >= 0) return false;
    if (!PrepareFolder()) {
        if (fallback_.empty() || fallback_ == folder_) return false;
        // Refused, not used blindly: the user's own folder in the home takes the lock and the socket.
        const std::string refused = error_;
        error_.clear();
        const std::string parent = fallback_.substr(0, fallback_.size() - 1);
        ::mkdir(parent.substr(0, parent.rfind('/')).c_str(), 0700);  // the cache folder, when missing
        folder_ = fallback_;
        if (!PrepareFolder()) {
            error_ = refused + "; " + error_;
            return false;
        }
        notice_ = refused + ": the show socket is in " + folder_ + " instead";
    }
    const std::string lockPath = folder_ + session_ + ".lock";
    const std::string socketPath = folder_ + session_ + ".sock";
    sockaddr_un address{};
    // Tested before the lock is taken, so a path that is too long leaves no lock behind.
    if (!FillAddress(socketPath, address)) {
        error_ = "the socket path " + socketPath + " is too long";
        return false;
    }
    lock_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock_ < 0) {
        error_ = "cannot open " + lockPath + ": " + std::strerror(errno);
        return false;
    }
    // The system drops this lock when the process ends, even after a crash, so the lock file may
    // stay on the disk without blocking the next start.
    if (::flock(lock_, LOCK_EX | LOCK_NB) != 0) {
        CloseIfOpen(lock_);
        if (errno == EWOULDBLOCK) return true;
        error_ = "cannot lock " + lockPath + ": " + std::strerror(errno);
        return false;
    }
    // The lock is ours: a socket left behind is from a program that ended without cleaning up.
    ::unlink(socketPath.c_str());
    // The listener does not block, which is what ends the accept loop in TakeShowRequests.
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener_ < 0 ||
        ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 8) != 0) {
        // The lock is kept although nobody listens: later starts still find this program running,
        // but their requests get no answer.
        error_ = "cannot listen on " + socketPath + ": " + std::strerror(errno);
        CloseIfOpen(listener_);
    }
    return false;
}

bool SingleInstance::NotifyRunningInstance() {
    sockaddr_un address{};
    if (!FillAddress(folder_ + session_ + ".sock", address)) return false;
    // The running program may hold the lock a moment before it listens.
    for (int waited = 0; waited <= kAnswerWithinMs; waited += kRetryEveryMs) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            // The terminating zero is not sent, which leaves 5 bytes. MSG_NOSIGNAL turns a closed
            // connection into an error instead of a signal that would end the program.
            const ssize_t sent = ::send(fd, kShowRequest, sizeof kShowRequest - 1, MSG_NOSIGNAL);
            ::close(fd);
            return sent == static_cast<ssize_t>(sizeof kShowRequest - 1);
        }
        ::close(fd);
        ::poll(nullptr, 0, kRetryEveryMs);
    }
    return false;
}

bool SingleInstance::TakeShowRequests() {
    if (listener_ < 0) return false;
    bool asked = false;
    for (;;) {
        // Fails once no connection waits, which ends the loop. The connection itself is the
        // request: its bytes are not read.
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) break;
        ucred peer{};
        socklen_t size = sizeof peer;
        // Only the user's own programs may ask; the private folder already keeps others out.
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid())
            asked = true;
        ::close(fd);
    }
    return asked;
}

}  // namespace zo::instance
