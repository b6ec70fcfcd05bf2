// A frame's menu as data, built from a menu template: what a front end shows and what the program changes
// (captions, check marks). Captions keep their "&" mnemonic as stored.
#pragma once

#include <string>
#include <vector>

#include "resources/resource_types.h"

namespace zo::ui {

struct MenuEntry {
    using Kind = res::MenuItem::Kind;
    Kind kind = Kind::Command;
    std::string caption;
    int id = 0;  // command id; 0 for separators and pop-ups
    bool checked = false;
    bool helpItem = false;            // flagged as the help item in the template
    bool atRightEnd = false;          // on the bar: the help item or an item after it
    std::vector<MenuEntry> children;  // of a pop-up
};

class Menu {
  public:
    Menu() = default;
    explicit Menu(const res::MenuTemplate& tmpl);

    const std::string& Name() const { return name_; }
    // The items of the menu bar, left to right; pop-ups hold their items.
    const std::vector<MenuEntry>& Bar() const { return bar_; }
    bool Empty() const { return bar_.empty(); }

    // The command item with this id, anywhere in the menu; nullptr when there is none.
    const MenuEntry* Find(int commandId) const;
    // Both return false, changing nothing, when no command item has the id.
    bool Check(int commandId, bool checked);
    bool SetCaption(int commandId, const std::string& caption);

  private:
    MenuEntry* FindMutable(int commandId);

    std::string name_;
    std::vector<MenuEntry> bar_;
};

}  // namespace zo::ui
