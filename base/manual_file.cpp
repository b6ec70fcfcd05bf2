/*
 * Swaps the extension of the help file's name for the manual's, working on the text alone without
 * looking at the disk.
 */
#include "base/manual_file.h"

namespace zo::files {

std::string ManualPathFor(const std::string& helpFile) {
    const std::size_t slash = helpFile.find_last_of("/\\");
    const std::size_t dot = helpFile.find_last_of('.');
    // A dot before the last slash belongs to a folder: "/opt/zo.d/keys" has no extension and gives
    // "/opt/zo.d/keys.md".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? helpFile.substr(0, dot) : helpFile) + kManualExtension;
}

}  // namespace zo::files
