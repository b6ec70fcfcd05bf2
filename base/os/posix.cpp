// The file calls on POSIX systems.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <system_error>

#include "base/file_access.h"
#include "base/os/os_calls.h"

namespace zo::files::os {

std::filesystem::path FsPath(const std::string& path) {
    return path;
}

std::string FsString(const std::filesystem::path& path) {
    return path.string();
}

std::string PathForSettings(const std::string& path) {
    return path;
}

std::string PathFromSettings(const std::string& stored) {
    return stored;
}

namespace fs = std::filesystem;

namespace {

constexpr const char* kNotRegular = "it is not a regular file";

bool Failure(std::string* reason, const std::string& why) {
    if (reason != nullptr) *reason = why;
    return false;
}

std::string SystemReason(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// The folder's entry of the renamed file reaches the disk too; a failure here leaves the file replaced.
void SyncFolderOf(const std::string& file) {
    const fs::path folder = fs::path(file).parent_path();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The mode the replacing file gets once whole: the old file's, a new one's under the umask, and no group
// or other bits for a private file.
mode_t FinalMode(bool exists, mode_t oldMode, bool privateFile) {
    if (exists) return privateFile ? (oldMode & 07700) : (oldMode & 07777);
    if (privateFile) return 0600;
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0644 & ~mask;
}

}  // namespace

unsigned long ProcessId() {
    return static_cast<unsigned long>(::getpid());
}

bool ProcessRuns(unsigned long pid) {
    if (pid == 0 || pid > static_cast<unsigned long>(std::numeric_limits<pid_t>::max())) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool ReplaceWholeFile(const std::string& resolved, std::string_view bytes, bool privateFile,
                      std::string* reason, bool followLink) {
    std::string target = resolved;
    struct stat link {};
    const bool isLink = ::lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    if (isLink && followLink) {
        // The link stays a link: the file it leads to is the one replaced, beside itself.
        std::error_code ec;
        const fs::path real = fs::weakly_canonical(target, ec);
        if (ec) return Failure(reason, ec.message());
        target = real.string();
    }
    // A link not followed counts as no file: the rename puts a regular file in its place.
    struct stat old {};
    const bool exists = !(isLink && !followLink) && ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) return Failure(reason, kNotRegular);

    const std::string temp = TempNameFor(target);
    ::unlink(temp.c_str());  // a leftover of this process id from an earlier crash
    // Private until whole: a partial file of a killed writer shows nothing to others.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return Failure(reason, SystemReason(errno));
    int error = 0;
    if (exists) {
        // Only root or the owner may give the file back its owner: where it cannot, the file is ours.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0 &&
            ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
            // Not even the group may be given back: the file is ours alone, which keeps it safe.
        }
    }
    for (std::size_t written = 0; error == 0 && written < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) error = n < 0 ? errno : ENOSPC;
        if (n > 0) written += static_cast<std::size_t>(n);
    }
    if (error == 0 && ::fchmod(fd, FinalMode(exists, old.st_mode, privateFile)) != 0) error = errno;
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        return Failure(reason, SystemReason(error));
    }
    SyncFolderOf(target);
    return true;
}

namespace {

// OpenRegular's errno for a path that is no regular file.
constexpr int kNotRegularErrno = EINVAL;

// Opens without waiting (a FIFO with no writer would block the open) and keeps only a regular file:
// a FIFO, a device such as /dev/zero or a folder would hang the reader or never end.
int OpenRegular(const std::string& path, int flags, mode_t mode) {
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = kNotRegularErrno;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace

std::FILE* OpenRegularForReading(const std::string& resolved, std::string& why) {
    if (resolved.empty()) {
        why = SystemReason(ENOENT);
        return nullptr;
    }
    const int fd = OpenRegular(resolved, O_RDONLY, 0);
    if (fd < 0) {
        why = errno == kNotRegularErrno ? kNotRegular : SystemReason(errno);
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        why = SystemReason(errno);
        ::close(fd);
    }
    return file;
}

std::optional<std::uint64_t> SizeOf(std::FILE* file) {
    struct stat info {};
    if (::fstat(::fileno(file), &info) != 0 || info.st_size < 0) return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

std::FILE* CreateRegularForWriting(const std::string& resolved, bool privateFile) {
    const mode_t mode = privateFile ? 0600 : 0644;
    int fd = OpenRegular(resolved, O_WRONLY | O_CREAT | O_NOFOLLOW, mode);
    if (fd < 0 && errno == ELOOP) {
        // A link in the file's place would send the writing elsewhere: a regular file takes its place.
        struct stat info {};
        if (::lstat(resolved.c_str(), &info) != 0 || !S_ISLNK(info.st_mode) ||
            ::unlink(resolved.c_str()) != 0)
            return nullptr;
        fd = OpenRegular(resolved, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
    }
    if (fd < 0) return nullptr;
    if (::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return nullptr;
    }
    if (privateFile) ::fchmod(fd, 0600);  // an existing file keeps no wider mode than a new one
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) ::close(fd);
    return file;
}

}  // namespace zo::files::os
