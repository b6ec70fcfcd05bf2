/*
 * Finds files without regard to letter case, lists them, and reads, writes or replaces them as raw
 * bytes. Most calls taking a path first run it through Resolve, which corrects the case of
 * components found on disk, and then use the standard file system library or the os layer. The two
 * file classes each own one C stream, null while closed, and release it on Close, on reopening or
 * on destruction. Replacement leaves temporary names that carry a process id, and the stale-file
 * sweep reads that id back to decide what may go.
 */
#include "base/file_access.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "base/os/os_calls.h"

namespace zo::files {
namespace fs = std::filesystem;
namespace {

// Between a replaced file's name and the writer's process id in its temporary file's name.
constexpr const char* kTempMark = ".zo-tmp-";

// The lengths are compared first because std::equal reads as many characters from b as a holds.
// The casts matter because tolower is undefined for negative values, which a plain char may have.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// "*" matches any run, "?" one character, everything else itself without regard to case.
// "*.*" matches every name, as it did on the old file system.
bool MatchesPattern(std::string_view name, std::string_view pattern) {
    // Tested at each step of the recursion, so "A*.*" also takes "ABC", a name without a dot.
    if (pattern == "*.*") return true;
    if (pattern.empty()) return name.empty();
    if (pattern[0] == '*') {
        // Tries each length for the run, from nothing to the whole name: "*.KDF" fits "a.kdf" once
        // one character is skipped.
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

// The names are sorted before the search, so that when several differ only in case the choice does
// not depend on the order the folder yields them: "README" wins over "Readme". An empty folder
// means the current one, as for the first component of a relative path. Empty when nothing fits or
// the folder cannot be read.
std::string FindCaseBlind(const fs::path& folder, const std::string& wanted) {
    std::error_code ec;
    std::vector<std::string> names;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        names.push_back(os::FsString(it->path().filename()));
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
    // A path that exists as written wins over any other spelling and costs no folder scan.
    if (path.empty() || fs::exists(os::FsPath(path), ec)) return path;
    fs::path resolved;
    bool first = true;
    for (const fs::path& part : os::FsPath(path)) {
        const std::string name = os::FsString(part);
        fs::path candidate = first ? part : resolved / part;
        // A component without a match keeps its spelling and the walk goes on, so a file yet to be
        // created still lands in the right folder: "/Data/new.kdf" becomes "/data/new.kdf" when
        // only "/data" exists. Root and dot components are never searched for.
        if (name != "/" && name != "." && name != ".." && !name.empty() && !fs::exists(candidate, ec)) {
            const std::string found = FindCaseBlind(first ? fs::path() : resolved, name);
            if (!found.empty()) candidate = first ? os::FsPath(found) : resolved / os::FsPath(found);
        }
        resolved = candidate;
        first = false;
    }
    return os::FsString(resolved);
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(os::FsPath(Resolve(path)), ec);
}

bool IsDirectory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(os::FsPath(Resolve(path)), ec);
}

std::string PathForSettingsFile(const std::string& path) {
    return os::PathForSettings(path);
}

std::string PathFromSettingsFile(const std::string& stored) {
    return os::PathFromSettings(stored);
}

bool IsReadOnlyFile(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(os::FsPath(Resolve(path)), ec);
    if (ec || !fs::is_regular_file(status)) return false;
    // The owner's write bit alone decides: mode 0444 counts as read-only and 0644 does not,
    // whoever runs the program.
    return (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}

std::vector<std::string> ListMatching(const std::string& folder, std::string_view pattern) {
    std::vector<std::string> names;
    std::error_code ec;
    const std::string dir = Resolve(folder.empty() ? std::string(".") : folder);
    for (fs::directory_iterator it(os::FsPath(dir), ec), end; !ec && it != end; it.increment(ec)) {
        // Kept apart from ec, which ends the loop when set: an entry whose type cannot be read is
        // skipped and the listing goes on.
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        const std::string name = os::FsString(it->path().filename());
        if (!name.empty() && name[0] == '.') continue;  // hidden files are not listed
        if (MatchesPattern(name, pattern)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Resolving first makes the write replace an existing "Keys.kdf" when asked for "keys.kdf",
// instead of leaving two files that differ only in case.
bool ReplaceWhole(const std::string& path, std::string_view bytes, bool privateFile, std::string* reason,
                  Link link) {
    return os::ReplaceWholeFile(Resolve(path), bytes, privateFile, reason, link == Link::kFollow);
}

// With process id 1234, "a.kdf" gives "a.kdf.zo-tmp-1234". RemoveStaleTemps parses this form, so
// the two must change together.
std::string TempNameFor(const std::string& path) {
    return path + kTempMark + std::to_string(os::ProcessId());
}

std::vector<std::string> RemoveStaleTemps(const std::string& folder) {
    std::vector<std::string> removed;
    std::error_code ec;
    const std::string dir = Resolve(folder.empty() ? std::string(".") : folder);
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The last mark counts, since the replaced file's own name may contain one. A name that
        // starts with its only mark has no file name before it and is left alone.
        const std::size_t mark = name.rfind(kTempMark);
        if (mark == std::string::npos || mark == 0) continue;
        const std::string digits = name.substr(mark + std::string_view(kTempMark).size());
        if (digits.empty() || digits.size() > 10 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        std::error_code typeError;
        // Looks at the entry itself and not at a link's target, so a link is removed as a link and
        // a folder with such a name stays.
        const fs::file_status status = it->symlink_status(typeError);
        if (typeError || (!fs::is_regular_file(status) && !fs::is_symlink(status))) continue;
        const unsigned long pid = std::stoul(digits);
        // The own id is compared first because this process does run: without that test, a
        // leftover from an earlier process with the same id would be kept.
        if (pid != os::ProcessId() && os::ProcessRuns(pid)) continue;
        std::error_code removeError;
        if (fs::remove(it->path(), removeError)) removed.push_back(name);
    }
    std::sort(removed.begin(), removed.end());
    return removed;
}

// The limit is shown in whole megabytes, rounded down: 16777216 reads as 16.
std::string TooLargeReason(std::uint64_t size, std::uint64_t limit) {
    return "it holds " + std::to_string(size) + " bytes, more than the " + std::to_string(limit >> 20) +
           " MB a file may hold";
}

// Closing first lets one object serve several files in turn; the reason and the size flag of the
// previous attempt are cleared with it.
bool InputFile::Open(const std::string& path) {
    Close();
    why_.clear();
    tooLarge_ = false;
    file_ = os::OpenRegularForReading(Resolve(path), why_);
    return file_ != nullptr;
}

bool InputFile::Open(const std::string& path, std::uint64_t maxBytes) {
    if (!Open(path)) return false;
    // The size is asked for before anything is read. A file of exactly maxBytes passes; one of
    // unknown size is refused with TooLarge() still false. Close leaves why_ alone, so the reason
    // outlives the stream.
    const std::optional<std::uint64_t> size = os::SizeOf(file_);
    if (size && *size <= maxBytes) return true;
    why_ = size ? TooLargeReason(*size, maxBytes) : "its size cannot be told";
    tooLarge_ = size.has_value();
    Close();
    return false;
}

bool InputFile::Rewind() {
    if (file_ == nullptr) return false;
    // Also wipes the error mark, so Failed() must be asked before rewinding, as LineReader does.
    std::clearerr(file_);
    return std::fseek(file_, 0, SEEK_SET) == 0;
}

// Read returns 0 both at the end and on an error; this tells them apart, but only until Close.
bool InputFile::Failed() const {
    return file_ != nullptr && std::ferror(file_) != 0;
}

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
    file_ = os::CreateRegularForWriting(Resolve(path), privateFile);
    return file_ != nullptr;
}

bool OutputFile::Write(std::string_view bytes) {
    if (file_ == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
    // The flush stands first so that it runs even after a short write. It also brings out errors,
    // such as a full disk, that buffering would hide until later. Writing no bytes succeeds.
    return std::fflush(file_) == 0 && ok;
}

// Setting the pointer to null lets Close be called again, as the destructor does, without closing
// the stream twice.
void OutputFile::Close() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
}

}  // namespace zo::files
