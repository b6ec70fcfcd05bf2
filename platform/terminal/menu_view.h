// The frame's menu as the terminal shows it: the bar under the caption and, while the user works the
// menu (F10, or Alt with an underlined letter; arrows, Enter, Escape; or the mouse), one pop-up dropped
// down from it. The menu model stays the window layer's; this keeps only which item is highlighted.
#pragma once

#include <string>
#include <vector>

#include "platform/terminal/cell_grid.h"
#include "platform/terminal/terminal_keys.h"
#include "ui/menu.h"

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
    // A click at cell (x, y) of a screen width cells wide with the bar along barRow: a bar title drops
    // down its pop-up (or takes it back up when it is the one down) or chooses a command of the bar, a
    // pop-up item is chosen, and a click anywhere else closes the open menu. Not used when the menu is
    // closed and the click misses the bar's titles.
    Outcome Click(const ui::Menu& menu, int x, int y, int barRow, int width);
    // The bar item whose pop-up is down (or that is highlighted, for a command), or -1 when closed.
    int OpenBarItem() const { return active_ ? bar_ : -1; }

    // The bar along row, width cells wide; the right-end items stand at its right end.
    void DrawBar(CellGrid& grid, const ui::Menu& menu, int row, int width) const;
    // The pop-up of the highlighted bar item, just under the bar at row.
    void DrawPopup(CellGrid& grid, const ui::Menu& menu, int barRow, int width) const;

  private:
    std::vector<int> BarColumns(const ui::Menu& menu, int width) const;
    // The bar item whose title covers column x, or -1.
    int BarItemAt(const ui::Menu& menu, int x, int width) const;
    // The frame of the open pop-up and the cells its items take inside it.
    Rect PopupBox(const std::vector<ui::MenuEntry>& items, const ui::Menu& menu, int barRow, int width) const;
    const std::vector<ui::MenuEntry>* PopupItems(const ui::Menu& menu) const;
    void Step(const ui::Menu& menu, int delta);
    void FirstItem(const ui::Menu& menu);
    Outcome Choose(const ui::MenuEntry& entry);

    bool active_ = false;
    int bar_ = 0;
    int item_ = -1;
};

}  // namespace zo::term
