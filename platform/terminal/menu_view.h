// The frame's menu as the terminal shows it: the bar under the caption and, while the user works the
// menu (F10, or Alt with an underlined letter; arrows, Enter, Escape), one pop-up dropped down from it.
// The menu model stays the window layer's; this keeps only which item is highlighted.
#pragma once

#include <string>
#include <vector>

#include "platform/terminal/cell_grid.h"
#include "platform/terminal/terminal_keys.h"
#include "shell/window/menu.h"

namespace zo::term {

// A caption without its "&" marks ("&&" is a plain "&"), and the position of the underlined letter or -1.
struct MenuCaption {
    std::u32string text;
    int underline = -1;
};
MenuCaption ShowCaption(const std::string& caption);
// The underlined letter in upper case (ASCII), or 0.
char32_t MnemonicOf(const std::string& caption);

class MenuView {
  public:
    struct Outcome {
        bool used = false;  // the key was the menu's
        int command = 0;    // a command item was chosen
    };

    bool Active() const { return active_; }
    void Activate(const ui::Menu& menu, int barIndex);
    void Deactivate() { active_ = false; }

    // Alt with a letter on the main screen: drops down the pop-up whose caption underlines the letter, or
    // chooses a command item of the bar at once. Not used when no bar item underlines it.
    Outcome AltLetter(const ui::Menu& menu, char32_t letter);
    // A key while the menu is active.
    Outcome HandleKey(const ui::Menu& menu, const TermKey& key);

    // The bar along row, width cells wide; the right-end items stand at its right end.
    void DrawBar(CellGrid& grid, const ui::Menu& menu, int row, int width) const;
    // The pop-up of the highlighted bar item, just under the bar at row.
    void DrawPopup(CellGrid& grid, const ui::Menu& menu, int barRow, int width) const;

  private:
    std::vector<int> BarColumns(const ui::Menu& menu, int width) const;
    const std::vector<ui::MenuEntry>* PopupItems(const ui::Menu& menu) const;
    void Step(const ui::Menu& menu, int delta);
    void FirstItem(const ui::Menu& menu);
    Outcome Choose(const ui::MenuEntry& entry);

    bool active_ = false;
    int bar_ = 0;
    int item_ = -1;
};

}  // namespace zo::term
