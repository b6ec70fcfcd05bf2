// "Start at login": the desktop entry ~/.config/autostart/<application id>.desktop that the desktop
// session starts at login, written or removed on the user's word. An entry under the old name
// zo-keys.desktop counts as long as the new one is absent, and goes when the new one is written.
#pragma once

#include <string>

namespace zo::autostart {

// The entry's path under a configuration home ending with "/".
std::string EntryPath(const std::string& configHome);
std::string LegacyEntryPath(const std::string& configHome);

// The Exec value that starts program with no arguments, quoted and escaped as desktop entries want it; a
// path with '%' is started through /bin/sh, since launchers refuse an entry whose program name holds one.
// Empty when the path holds a control character or is no UTF-8, which no entry can carry.
std::string ExecValue(const std::string& program);

// The whole desktop entry that starts program; empty when ExecValue refuses the path.
std::string EntryText(const std::string& program);

// Writes the entry that starts program (on) or removes it (off), the old-named entry removed either way.
// True when the entries are then as asked.
bool WriteAutostart(bool on, const std::string& configHome, const std::string& program);
// True when the entry exists and is not switched off (Hidden=true or X-GNOME-Autostart-enabled=false).
bool AutostartEnabled(const std::string& configHome);

// The same for this user and this program: the configuration home of the environment, and the command
// that starts this program file (its bare name when the PATH finds this very file, else its full path).
bool WriteAutostart(bool on);
bool AutostartEnabled();

}  // namespace zo::autostart
