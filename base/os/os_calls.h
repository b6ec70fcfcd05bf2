// The file calls that differ between operating systems; one .cpp per system, chosen by the build
// (os/posix.cpp, os/win32.cpp). Paths are already resolved (files::Resolve).
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zo::files::os {

// A program path as the file system library takes it, and back: the bytes as they are on POSIX, UTF-8
// on Windows (where the library's own narrow form is the old code page).
std::filesystem::path FsPath(const std::string& path);
std::string FsString(const std::filesystem::path& path);
// files::PathForSettingsFile, files::PathFromSettingsFile.
std::string PathForSettings(const std::string& path);
std::string PathFromSettings(const std::string& stored);

// files::ReplaceWhole on the resolved path: a temporary file beside it, written, forced to the disk and put
// in its place in one step. False, the old file as it was, on failure; reason then says why.
bool ReplaceWholeFile(const std::string& resolved, std::string_view bytes, bool privateFile,
                      std::string* reason, bool followLink);
// The process id as the temporary file names carry it.
unsigned long ProcessId();
// True while a process of this id runs (also one of another user).
bool ProcessRuns(unsigned long pid);
// A regular file opened for reading; nullptr and why on failure (also for a folder, FIFO or device).
std::FILE* OpenRegularForReading(const std::string& resolved, std::string& why);
// The size in bytes of an open file; nullopt when it cannot be told.
std::optional<std::uint64_t> SizeOf(std::FILE* file);
// A regular file opened for writing, created or truncated; a private file keeps no wider access than a new
// one. A link in its place is replaced by a new regular file. nullptr on failure.
std::FILE* CreateRegularForWriting(const std::string& resolved, bool privateFile);

}  // namespace zo::files::os
