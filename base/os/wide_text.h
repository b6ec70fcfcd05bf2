// Between the program's 8-bit Windows-1252 texts and the UTF-16 of the Win32 W calls (Windows builds only;
// made in base/os/win32.cpp).
#pragma once

#include <string>
#include <string_view>

namespace zo::win32 {

std::wstring Widen(std::string_view text);
// Characters outside Windows-1252 become "?".
std::string Narrow(std::wstring_view text);
// Paths are UTF-8 inside the program (any folder name the system allows), UTF-16 at the system's calls.
// A path of the program ("Z:/x/MACRO/A.KMA") as the system writes it ("Z:\x\MACRO\A.KMA").
std::wstring SystemPath(std::string_view path);
// A path the system gave, as the program keeps it (UTF-8, the system's "\" kept).
std::string ProgramPath(std::wstring_view path);
// A text shown to the user that may hold a path: UTF-8 when it reads as UTF-8 (the program's paths),
// else Windows-1252 (the program's texts); after a drive ("C:\") each "/" of its line shows as "\".
std::wstring ShownText(std::string_view text);

}  // namespace zo::win32
