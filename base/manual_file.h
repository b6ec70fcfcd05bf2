// The user manual that stands for the help file the program names. The program keeps its help path
// (program folder + "zo_keys.hlp") as the old help system had it; what every front end opens is the
// manual beside it, in the same folder, under the same name with the extension ".md".
#pragma once

#include <string>

namespace zo::files {

inline constexpr const char* kManualExtension = ".md";

// "/opt/zo/zo_keys.hlp" gives "/opt/zo/zo_keys.md"; a path without an extension gets ".md" added.
std::string ManualPathFor(const std::string& helpFile);

}  // namespace zo::files
