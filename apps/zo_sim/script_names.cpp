/*
 * Turns the names a script uses for menu commands, dialog controls and message box buttons into
 * numeric ids. Each public lookup tries its readings in a fixed order, a number first, and the
 * first one that succeeds wins. Symbolic ids come from constant tables, while captions are
 * compared with the menu or dialog passed in or with a menu template found by name. A name that
 * fits nothing gives nullopt, so the caller decides how to report it. Nothing here keeps state
 * between calls.
 */
#include "apps/zo_sim/script_names.h"

#include <array>
#include <cstdlib>
#include <string_view>

#include "base/text_encoding.h"
#include "resources/ids.h"
#include "resources/resource_types.h"
#include "ui/menu.h"

namespace zo::sim {
namespace {

// The name is a view, which stays valid because the tables fill it from string literals.
struct Symbol {
    std::string_view name;
    int id;
};

constexpr std::array kCommandSymbols{
    Symbol{"kDefFile1", cmd::kDefFile1},   Symbol{"kDefFile5", cmd::kDefFile5},
    Symbol{"kSleep", cmd::kSleep},         Symbol{"kPreferences", cmd::kPreferences},
    Symbol{"kStatus", cmd::kStatus},       Symbol{"kClose", cmd::kClose},
    Symbol{"kRecording", cmd::kRecording}, Symbol{"kLoad", cmd::kLoad},
    Symbol{"kSave", cmd::kSave},           Symbol{"kHelp", cmd::kHelp},
    Symbol{"kKeys", cmd::kKeys},
};

// A row of preference controls is listed by its first id only; the script reaches the others with
// "+N", as in "kPrefFirstHotkey+1".
constexpr std::array kControlSymbols{
    Symbol{"kOk", ctl::kOk},
    Symbol{"kCancel", ctl::kCancel},
    Symbol{"kViewList", ctl::kViewList},
    Symbol{"kViewLastReplace", ctl::kViewLastReplace},
    Symbol{"kViewLastMacro", ctl::kViewLastMacro},
    Symbol{"kViewLastStatus", ctl::kViewLastStatus},
    Symbol{"kViewExpansion", ctl::kViewExpansion},
    Symbol{"kKeysReplace", ctl::kKeysReplace},
    Symbol{"kKeysPlay", ctl::kKeysPlay},
    Symbol{"kKeysRecord", ctl::kKeysRecord},
    Symbol{"kKeysLoad", ctl::kKeysLoad},
    Symbol{"kKeysSave", ctl::kKeysSave},
    Symbol{"kPrefFirstFile", ctl::kPrefFirstFile},
    Symbol{"kPrefFirstName", ctl::kPrefFirstName},
    Symbol{"kPrefFirstHotkey", ctl::kPrefFirstHotkey},
    Symbol{"kPrefFastMode", ctl::kPrefFastMode},
    Symbol{"kPrefOk", ctl::kPrefOk},
    Symbol{"kPrefCancel", ctl::kPrefCancel},
};

// The buttons a message box can show, by the ids their answers carry.
constexpr std::array kBoxButtons{Symbol{"OK", 1},    Symbol{"Cancel", 2}, Symbol{"Abort", 3},
                                 Symbol{"Retry", 4}, Symbol{"Ignore", 5}, Symbol{"Yes", 6},
                                 Symbol{"No", 7}};

// Folds ASCII letters only, so an accented letter in a caption must be given in its exact case.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A caption as the user reads it: the mnemonic's "&" dropped, case ignored. Captions are Windows-1252, the
// script's names UTF-8.
bool SameCaption(std::string_view caption, std::string_view utf8Name) {
    const auto bytes = text::Utf8ToCp1252(utf8Name);
    // A name with characters outside Windows-1252 cannot equal any caption.
    if (!bytes) return false;
    const std::string_view name = *bytes;
    std::size_t n = 0;
    for (char c : caption) {
        if (c == '&') continue;
        if (n >= name.size() || Lower(c) != Lower(name[n])) return false;
        ++n;
    }
    // The whole name must be used up, so "Statusbar" does not match "&Status". An empty name is
    // refused, or it would match every control without text.
    return n == name.size() && !name.empty();
}

// "kName" or "kName+N", for the ids of a row that only its first member names.
template <std::size_t N>
std::optional<int> SymbolId(const std::string& name, const std::array<Symbol, N>& symbols) {
    const std::size_t plus = name.find('+');
    // Without a "+", substr gets npos as its length and the base is the whole name.
    const std::string_view base = std::string_view(name).substr(0, plus);
    int offset = 0;
    if (plus != std::string::npos) {
        const auto parsed = ParseInt(name.substr(plus + 1));
        // A caption that merely contains a "+" usually ends here, and the caller then goes on to
        // compare captions.
        if (!parsed || *parsed < 0) return std::nullopt;
        offset = *parsed;
    }
    for (const Symbol& symbol : symbols) {
        if (symbol.name == base) return symbol.id + offset;
    }
    return std::nullopt;
}

// Searches depth first in menu order, so the first of two equal captions wins. A popup's own
// caption is never compared, and a popup without a match does not end the search.
std::optional<int> FindCaption(const std::vector<ui::MenuEntry>& items, const std::string& name) {
    for (const ui::MenuEntry& item : items) {
        if (item.kind == ui::MenuEntry::Kind::Popup) {
            if (const auto id = FindCaption(item.children, name)) return id;
        } else if (item.kind == ui::MenuEntry::Kind::Command && item.id != 0 &&
                   SameCaption(item.caption, name)) {
            return item.id;
        }
    }
    return std::nullopt;
}

// The same walk over a menu template's items; keep its rules in step with the overload above.
std::optional<int> FindCaption(const std::vector<res::MenuItem>& items, const std::string& name) {
    for (const res::MenuItem& item : items) {
        if (item.kind == res::MenuItem::Kind::Popup) {
            if (const auto id = FindCaption(item.children, name)) return id;
        } else if (item.kind == res::MenuItem::Kind::Command && item.id != 0 &&
                   SameCaption(item.caption, name)) {
            return item.id;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<int> ParseInt(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    // The base is chosen here rather than by strtol, so "010" is ten, not octal eight. A bare "0x"
    // is read as decimal, stops at the "x" and is refused.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const long value = std::strtol(text.c_str(), &end, hex ? 16 : 10);
    if (end == nullptr || *end != '\0' || value < -2147483647L || value > 2147483647L) return std::nullopt;
    return static_cast<int>(value);
}

std::optional<int> MenuCommandId(const std::string& name, const ui::Menu* live) {
    if (const auto number = ParseInt(name)) return number;
    if (const auto symbol = SymbolId(name, kCommandSymbols)) return symbol;
    if (live != nullptr) {
        if (const auto id = FindCaption(live->Bar(), name)) return id;
    }
    // Reached when the live captions do not match, as after an item has been renamed. With no live
    // menu, MENU_1 serves as the template.
    if (const res::MenuTemplate* menu = res::FindMenu(live != nullptr ? live->Name() : "MENU_1")) {
        return FindCaption(menu->bar, name);
    }
    return std::nullopt;
}

std::optional<int> ControlId(const std::string& name, const res::DialogTemplate* dialog) {
    if (const auto number = ParseInt(name)) return number;
    if (const auto symbol = SymbolId(name, kControlSymbols)) return symbol;
    if (dialog == nullptr) return std::nullopt;
    const auto& controls = dialog->controls;
    // Own captions are tried over the whole template before any label, so a button's text beats an
    // equal label that stands earlier.
    for (const res::ControlTemplate& control : controls) {
        if (control.id >= 0 && control.kind != res::ControlKind::Icon && SameCaption(control.text, name)) {
            return control.id;
        }
    }
    // Writing the bound as i + 1 < size keeps an empty list from wrapping around, as size() - 1
    // would. Only the control directly after the label counts.
    for (std::size_t i = 0; i + 1 < controls.size(); ++i) {
        const res::ControlTemplate& label = controls[i];
        if ((label.kind == res::ControlKind::Static || label.kind == res::ControlKind::GroupBox) &&
            label.id < 0 && controls[i + 1].id >= 0 && SameCaption(label.text, name)) {
            return controls[i + 1].id;
        }
    }
    return std::nullopt;
}

std::optional<int> BoxButtonId(const std::string& name) {
    // A number is returned as it is, without checking that a button has it; "yes" goes through the
    // table and gives 6.
    if (const auto number = ParseInt(name)) return number;
    for (const Symbol& button : kBoxButtons) {
        if (SameCaption(button.name, name)) return button.id;
    }
    return std::nullopt;
}

}  // namespace zo::sim
