// Names a script may give menu commands, dialog controls and message box buttons, besides their numbers:
// the symbolic ids of resources/ids.h ("kStatus", "kPrefFirstHotkey+1") and the captions the user sees
// ("Status", "DEF File 2", "OK", "Fast mode (restore cursor)"), "&" and case aside.
#pragma once

#include <optional>
#include <string>

namespace zo::res {
struct DialogTemplate;
}
namespace zo::ui {
class Menu;
}

namespace zo::sim {

// A decimal or 0x number, as the script has always written ids.
std::optional<int> ParseInt(const std::string& text);

// A number, a command's symbolic id, a caption of the live menu, or a caption of the menu's template
// (so "DEF File 2" still names 102 once the item carries its definition's name).
std::optional<int> MenuCommandId(const std::string& name, const ui::Menu* live);

// A number, a control's symbolic id, a control's caption in the template, or the caption of the label (a
// static text or a group box) just before the control in the template ("Play Macro" names the edit beside
// it).
std::optional<int> ControlId(const std::string& name, const res::DialogTemplate* dialog);

// A number or a message box button: OK, Cancel, Abort, Retry, Ignore, Yes, No.
std::optional<int> BoxButtonId(const std::string& name);

}  // namespace zo::sim
