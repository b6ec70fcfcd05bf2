// Files as the program uses them: names looked up as the old, case-blind file system would, raw bytes,
// and files replaced whole so that a crash never leaves half of one.
#pragma once

#include <cstddef>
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

// Regular files of folder whose names match pattern ("*.KDF", "*.*") without regard to letter case,
// in name order. Empty when the folder is missing.
std::vector<std::string> ListMatching(const std::string& folder, std::string_view pattern);

// Replaces the file whole: writes a temporary file beside it, then renames it over the old one.
// A private file is readable and writable by the user alone. Returns false, leaving the old file as it
// was, when anything fails.
bool ReplaceWhole(const std::string& path, std::string_view bytes, bool privateFile = false);

// A file read as raw bytes, piece by piece.
class InputFile {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile() { Close(); }
    // Opens the resolved path for reading; false when it cannot be opened (or is a folder).
    bool Open(const std::string& path);
    // Up to size bytes; 0 at the end or after an error.
    std::size_t Read(char* buffer, std::size_t size);
    void Close();

private:
    std::FILE* file_ = nullptr;
};

// A file written as raw bytes, created or truncated; each write goes out at once.
class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() { Close(); }
    // Creates or truncates the resolved path; a private file gets mode 0600.
    bool Create(const std::string& path, bool privateFile);
    bool Write(std::string_view bytes);
    bool IsOpen() const { return file_ != nullptr; }
    void Close();

private:
    std::FILE* file_ = nullptr;
};

}  // namespace zo::files
