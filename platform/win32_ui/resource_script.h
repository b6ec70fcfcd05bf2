// The Win32 resources of ZO_KEYS.EXE written from the program's own resource tables: the resource
// script (menu, dialog templates, icon names) and the icon files it names. The committed zo_keys.rc and
// icons/ are this output; a test checks that they still match the tables.
#pragma once

#include <string>
#include <vector>

namespace zo::win32ui {

// The icons of the program, in the order the script names them.
const std::vector<std::string>& IconNames();
// The whole resource script; icons are named as "icons/NAME.ico".
std::string ResourceScript();
// A 32 by 32, 16-colour .ico file of the named icon; empty when there is none.
std::string IconFile(const std::string& name);

}  // namespace zo::win32ui
