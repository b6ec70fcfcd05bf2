#include "base/autostart.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "base/app_identity.h"
#include "base/file_access.h"
#include "base/this_program.h"
#include "base/user_folder.h"

namespace zo::autostart {
namespace fs = std::filesystem;
namespace {

constexpr const char* kProgramName = "zo_keys";

// Characters after which the desktop entry's Exec rules want an argument in double quotes.
bool IsReserved(char c) {
    return std::string_view(" \t\"'\\><~|&;$*?#()`").find(c) != std::string_view::npos;
}

// One argument of the Exec value before the key file's own escaping: quoted where the rules want it,
// '%' doubled. Empty when it holds a control character.
std::string ExecArgument(const std::string& argument) {
    bool quote = false;
    std::string inner;
    for (char c : argument) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return {};
        if (IsReserved(c)) quote = true;
        // Inside quotes these four take a backslash; '%' is doubled wherever it stands.
        if (c == '"' || c == '`' || c == '$' || c == '\\') inner += '\\';
        if (c == '%') inner += '%';
        inner += c;
    }
    return quote ? "\"" + inner + "\"" : inner;
}

// A desktop entry is UTF-8 text: a path in another encoding cannot stand in it.
bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = c < 0x80           ? 1
                                   : (c >> 5) == 0x6  ? 2
                                   : (c >> 4) == 0xE  ? 3
                                   : (c >> 3) == 0x1E ? 4
                                                      : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return false;
        }
        i += length;
    }
    return true;
}

std::string ThisProgram() {
    const fs::path self = program::ThisProgramFile();
    if (self.empty()) return {};
    std::error_code ec;
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (folder.empty() || folder[0] != '/') continue;
        const fs::path found = fs::path(folder) / kProgramName;
        if (fs::exists(found, ec) && fs::equivalent(found, self, ec)) return kProgramName;
    }
    return self.string();
}

std::string Trimmed(const std::string& line) {
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

std::string AutostartFolder(const std::string& configHome) {
    std::string home = configHome;
    if (!home.empty() && home.back() != '/') home += '/';
    return home + "autostart/";
}

bool EntryEnabled(const std::string& path) {
    std::ifstream in(path);
    if (!in) return false;
    bool inEntry = false;
    for (std::string line; std::getline(in, line);) {
        line = Trimmed(line);
        if (!line.empty() && line[0] == '[') inEntry = line == "[Desktop Entry]";
        if (inEntry && (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false")) return false;
    }
    return true;
}

}  // namespace

std::string EntryPath(const std::string& configHome) {
    return AutostartFolder(configHome) + identity::kAppId + ".desktop";
}

std::string LegacyEntryPath(const std::string& configHome) {
    return AutostartFolder(configHome) + identity::kLegacyEntryName + ".desktop";
}

std::string ExecValue(const std::string& program) {
    if (!IsUtf8(program)) return {};
    std::string value;
    if (program.find('%') == std::string::npos) {
        value = ExecArgument(program);
    } else {
        // Launchers look for the program under its name with "%%" not yet undone and refuse the entry:
        // the shell, found under its plain name, starts it with the '%' undone.
        value = "/bin/sh -c " + ExecArgument("exec \"$0\"") + " " + ExecArgument(program);
    }
    if (value.empty()) return {};
    // The Exec value is itself a string of the key file, whose own escape is the backslash.
    std::string escaped;
    for (char c : value) {
        if (c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::string EntryText(const std::string& program) {
    const std::string exec = ExecValue(program);
    if (program.empty() || exec.empty()) return {};
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=ZO Keys\n"
           "Comment=Expands typed abbreviations and plays keyboard macros\n"
           "Exec=" +
           exec +
           "\n"
           "Icon=" +
           std::string(identity::kAppId) +
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool WriteAutostart(bool on, const std::string& configHome, const std::string& program) {
    if (configHome.empty()) return false;
    const std::string path = EntryPath(configHome);
    const std::string legacy = LegacyEntryPath(configHome);
    std::error_code ec;
    if (!on) {
        fs::remove(path, ec);
        if (ec) return false;
        fs::remove(legacy, ec);
        return !ec && !fs::exists(path, ec) && !fs::exists(legacy, ec);
    }
    const std::string text = EntryText(program);
    if (text.empty()) return false;
    fs::create_directories(fs::path(path).parent_path(), ec);
    if (ec || !files::ReplaceWhole(path, text)) return false;
    // The entry under its old name would start a second copy at login.
    fs::remove(legacy, ec);
    return !ec;
}

bool AutostartEnabled(const std::string& configHome) {
    if (configHome.empty()) return false;
    std::error_code ec;
    const std::string path = EntryPath(configHome);
    return EntryEnabled(fs::exists(path, ec) ? path : LegacyEntryPath(configHome));
}

bool WriteAutostart(bool on) {
    return WriteAutostart(on, folders::ConfigHome(), ThisProgram());
}

bool AutostartEnabled() {
    return AutostartEnabled(folders::ConfigHome());
}

}  // namespace zo::autostart
