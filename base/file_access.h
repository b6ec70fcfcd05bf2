// Files as the program uses them: names looked up as the old, case-blind file system would, raw bytes,
// and files replaced whole so that a crash never leaves half of one. On Linux a path's bytes go to the
// system as they stand; the Win32 build holds paths in UTF-8, so that any folder name works, and widens
// them at each call (base/os/wide_text.h). What the files hold stays bytes (Windows-1252 texts).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zo::files {

// A name is a full path when it starts with "/" or when its second character is ":".
bool IsFullPath(std::string_view name);

// The path as found on disk: each component that does not exist under its exact name is replaced by the
// first entry of its folder that equals it without regard to letter case. Unchanged when nothing matches.
std::string Resolve(const std::string& path);

bool Exists(const std::string& path);
bool IsDirectory(const std::string& path);
// A path as the settings file keeps it, and back. The same bytes on POSIX. On Windows, where programs of
// every age read the file in the old code page, a path is written in Windows-1252 where it fits and in
// its short form (8.3 names, plain letters) where it does not; a path read that is not UTF-8 is one in
// Windows-1252.
std::string PathForSettingsFile(const std::string& path);
std::string PathFromSettingsFile(const std::string& stored);

// A regular file that nobody may write (the old file system's read-only attribute).
bool IsReadOnlyFile(const std::string& path);

// Regular files of folder whose names match pattern ("*.KDF", "*.*") without regard to letter case,
// in name order. Empty when the folder is missing.
std::vector<std::string> ListMatching(const std::string& folder, std::string_view pattern);

// What ReplaceWhole does with a symbolic link in the file's place.
enum class Link {
    kReplace,  // the link itself is replaced by a regular file; what it led to is never touched
    kFollow,   // the link stays and the file it leads to is replaced (the settings file, which users link)
};

// Replaces the file whole: writes and syncs a temporary file beside it (mode 0600 until it is whole),
// renames it over the old one and syncs the folder, so that a crash leaves the old file or the new one.
// An existing file keeps its mode and, where the process may set it, its owner; a private file is
// readable and writable by the user alone (an existing one loses its group and other bits). Only a
// regular file is replaced. Returns false, leaving the old file as it was, when anything fails; reason
// then says why, in words for the user.
bool ReplaceWhole(const std::string& path, std::string_view bytes, bool privateFile = false,
                  std::string* reason = nullptr, Link link = Link::kReplace);

// The temporary file name ReplaceWhole writes beside path while this process replaces it.
std::string TempNameFor(const std::string& path);
// Removes from folder the temporary files that ReplaceWhole left when its writer was killed: those whose
// writer process no longer runs (or is this very process, which writes none at that moment). Returns the
// names removed.
std::vector<std::string> RemoveStaleTemps(const std::string& folder);

// The most a definition or macro file may hold: far more than any such file needs, little enough that
// reading one never takes the memory of the machine.
inline constexpr std::uint64_t kMaxReadBytes = std::uint64_t{16} << 20;

// "N bytes, more than the 16 MB a file may hold": why a file above the limit is refused.
std::string TooLargeReason(std::uint64_t size, std::uint64_t limit);

// A file read as raw bytes, piece by piece.
class InputFile {
  public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile() { Close(); }
    // Opens the resolved path for reading; false when it cannot be opened or is no regular file (a
    // folder, a FIFO or a device would block or never end). Why() then says why.
    bool Open(const std::string& path);
    // The same, and false too when the file holds more than maxBytes; TooLarge() then tells.
    bool Open(const std::string& path, std::uint64_t maxBytes);
    bool TooLarge() const { return tooLarge_; }
    // Back to the first byte; false when the file cannot seek.
    bool Rewind();
    // Up to size bytes; 0 at the end or after an error.
    std::size_t Read(char* buffer, std::size_t size);
    // A read failed: what was read may not be the whole file.
    bool Failed() const;
    void Close();
    const std::string& Why() const { return why_; }

  private:
    std::FILE* file_ = nullptr;
    std::string why_;
    bool tooLarge_ = false;
};

// A file written as raw bytes, created or truncated; each write goes out at once.
class OutputFile {
  public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() { Close(); }
    // Creates or truncates the resolved path; a private file gets mode 0600. A symbolic link in its place
    // is removed and a regular file created there: the link's target is never written.
    bool Create(const std::string& path, bool privateFile);
    bool Write(std::string_view bytes);
    bool IsOpen() const { return file_ != nullptr; }
    void Close();

  private:
    std::FILE* file_ = nullptr;
};

}  // namespace zo::files
