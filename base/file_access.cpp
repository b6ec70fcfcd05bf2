#include "base/file_access.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace zo::files {
namespace fs = std::filesystem;
namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// "*" matches any run, "?" one character, everything else itself without regard to case.
// "*.*" matches every name, as it did on the old file system.
bool MatchesPattern(std::string_view name, std::string_view pattern) {
    if (pattern == "*.*") return true;
    if (pattern.empty()) return name.empty();
    if (pattern[0] == '*') {
        for (std::size_t skip = 0; skip <= name.size(); ++skip) {
            if (MatchesPattern(name.substr(skip), pattern.substr(1))) return true;
        }
        return false;
    }
    if (name.empty()) return false;
    const bool same = pattern[0] == '?' || std::tolower(static_cast<unsigned char>(pattern[0])) ==
                                               std::tolower(static_cast<unsigned char>(name[0]));
    return same && MatchesPattern(name.substr(1), pattern.substr(1));
}

std::string FindCaseBlind(const fs::path& folder, const std::string& wanted) {
    std::error_code ec;
    std::vector<std::string> names;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (EqualsIgnoringCase(name, wanted)) return name;
    }
    return {};
}

}  // namespace

bool IsFullPath(std::string_view name) {
    return (!name.empty() && name[0] == '/') || (name.size() > 1 && name[1] == ':');
}

std::string Resolve(const std::string& path) {
    std::error_code ec;
    if (path.empty() || fs::exists(path, ec)) return path;
    fs::path resolved;
    bool first = true;
    for (const fs::path& part : fs::path(path)) {
        const std::string name = part.string();
        fs::path candidate = first ? part : resolved / part;
        if (name != "/" && name != "." && name != ".." && !name.empty() && !fs::exists(candidate, ec)) {
            const std::string found = FindCaseBlind(first ? fs::path() : resolved, name);
            if (!found.empty()) candidate = first ? fs::path(found) : resolved / found;
        }
        resolved = candidate;
        first = false;
    }
    return resolved.string();
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(Resolve(path), ec);
}

bool IsDirectory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(Resolve(path), ec);
}

std::vector<std::string> ListMatching(const std::string& folder, std::string_view pattern) {
    std::vector<std::string> names;
    std::error_code ec;
    const std::string dir = Resolve(folder.empty() ? std::string(".") : folder);
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        const std::string name = it->path().filename().string();
        if (!name.empty() && name[0] == '.') continue;  // hidden files are not listed
        if (MatchesPattern(name, pattern)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

constexpr const char* kNotRegular = "it is not a regular file";

bool Failure(std::string* reason, const std::string& why) {
    if (reason != nullptr) *reason = why;
    return false;
}

std::string SystemReason(int error) { return std::error_code(error, std::generic_category()).message(); }

// The folder's entry of the renamed file reaches the disk too; a failure here leaves the file replaced.
void SyncFolderOf(const std::string& file) {
    const fs::path folder = fs::path(file).parent_path();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool ReplaceWhole(const std::string& path, std::string_view bytes, bool privateFile, std::string* reason) {
    std::string target = Resolve(path);
    struct stat link {};
    if (::lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        // The link stays a link: the file it leads to is the one replaced, beside itself.
        std::error_code ec;
        const fs::path real = fs::weakly_canonical(target, ec);
        if (ec) return Failure(reason, ec.message());
        target = real.string();
    }
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) return Failure(reason, kNotRegular);

    const std::string temp = target + ".zo-tmp-" + std::to_string(::getpid());
    ::unlink(temp.c_str());  // a leftover of this process id from an earlier crash
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, privateFile ? 0600 : 0644);
    if (fd < 0) return Failure(reason, SystemReason(errno));
    int error = 0;
    if (exists) {
        // Only root or the owner may give the file back its owner: where it cannot, the file is ours.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
        const mode_t mode = privateFile ? (old.st_mode & 07700) : (old.st_mode & 07777);
        if (::fchmod(fd, mode) != 0) error = errno;
    }
    for (std::size_t written = 0; error == 0 && written < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) error = n < 0 ? errno : ENOSPC;
        if (n > 0) written += static_cast<std::size_t>(n);
    }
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

bool InputFile::Open(const std::string& path) {
    Close();
    why_.clear();
    const std::string resolved = Resolve(path);
    if (resolved.empty()) return Failure(&why_, SystemReason(ENOENT));
    const int fd = OpenRegular(resolved, O_RDONLY, 0);
    if (fd < 0) return Failure(&why_, errno == kNotRegularErrno ? kNotRegular : SystemReason(errno));
    file_ = ::fdopen(fd, "rb");
    if (file_ == nullptr) {
        why_ = SystemReason(errno);
        ::close(fd);
    }
    return file_ != nullptr;
}

bool InputFile::Failed() const { return file_ != nullptr && std::ferror(file_) != 0; }

std::size_t InputFile::Read(char* buffer, std::size_t size) {
    if (file_ == nullptr) return 0;
    return std::fread(buffer, 1, size, file_);
}

void InputFile::Close() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
}

bool OutputFile::Create(const std::string& path, bool privateFile) {
    Close();
    const std::string resolved = Resolve(path);
    const int fd = OpenRegular(resolved, O_WRONLY | O_CREAT, privateFile ? 0600 : 0644);
    if (fd < 0) return false;
    if (::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return false;
    }
    if (privateFile) ::fchmod(fd, 0600);  // an existing file keeps no wider mode than a new one
    file_ = ::fdopen(fd, "wb");
    if (file_ == nullptr) ::close(fd);
    return file_ != nullptr;
}

bool OutputFile::Write(std::string_view bytes) {
    if (file_ == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
    return std::fflush(file_) == 0 && ok;
}

void OutputFile::Close() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
}

}  // namespace zo::files
