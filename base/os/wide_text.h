// Between the program's 8-bit Windows-1252 texts and the UTF-16 of the Win32 W calls (Windows builds only;
// made in base/os/win32.cpp).
#pragma once

#include <string>
#include <string_view>

namespace zo::win32 {

std::wstring Widen(std::string_view text);
// Characters outside Windows-1252 become "?".
std::string Narrow(std::wstring_view text);
// A path of the program ("Z:/x/MACRO/A.KMA") as the system writes it ("Z:\x\MACRO\A.KMA").
std::wstring SystemPath(std::string_view path);

}  // namespace zo::win32
