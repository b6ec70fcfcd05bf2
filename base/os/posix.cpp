#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/os/os_calls.h"

namespace zo::files::os {

std::string TemporaryBeside(const std::string& path) { return path + ".zo-tmp-" + std::to_string(::getpid()); }

bool WriteDurably(const std::string& path, std::string_view bytes, bool privateFile) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, privateFile ? 0600 : 0644);
    if (fd < 0) return false;
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    const bool ok = written == bytes.size() && ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

bool MoveOver(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

void RemoveQuietly(const std::string& path) { ::unlink(path.c_str()); }

std::FILE* CreateForWriting(const std::string& path, bool privateFile) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, privateFile ? 0600 : 0644);
    if (fd < 0) return nullptr;
    if (privateFile) ::fchmod(fd, 0600);  // an existing file keeps no wider mode than a new one
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) ::close(fd);
    return file;
}

}  // namespace zo::files::os
