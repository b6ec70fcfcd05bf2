// The few file calls that differ between operating systems; one .cpp per system, chosen by the build.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace zo::files::os {

// A name for a temporary file beside path, unique to this process.
std::string TemporaryBeside(const std::string& path);
// Creates or truncates path, writes bytes and forces them to the disk. A private file is readable and
// writable by the user alone. False when any step fails.
bool WriteDurably(const std::string& path, std::string_view bytes, bool privateFile);
// Puts from in the place of to, replacing to in one step. False, both as they were, on failure.
bool MoveOver(const std::string& from, const std::string& to);
void RemoveQuietly(const std::string& path);
// Opens path for writing, created or truncated; a private file keeps no wider access than a new one.
std::FILE* CreateForWriting(const std::string& path, bool privateFile);

}  // namespace zo::files::os
