/*
 * Lays out, draws and drives a menu bar with at most one pop-up hanging from it. The state is
 * three fields: whether the menu is open, the bar index and the highlighted row of the pop-up; the
 * menu itself is passed in on each call. Keys and clicks come back as an Outcome, whose nonzero
 * command the caller has to run, since nothing is executed here. Drawing and mouse hits share
 * BarColumns and PopupBox, so a layout change made there moves both together, provided both are
 * given the same width and bar row.
 */
#include "platform/terminal/menu_view.h"

#include <algorithm>

namespace zo::term {
namespace {

using Kind = ui::MenuEntry::Kind;

// Only a to z are folded. An accented mnemonic therefore matches only the same character in the
// same case.
char32_t Upper(char32_t c) {
    return (c >= U'a' && c <= U'z') ? c - 0x20 : c;
}

int Cells(const MenuCaption& caption) {
    // One code point is counted as one cell, and all the layout below rests on that.
    return static_cast<int>(caption.text.size());
}

void DrawCaption(CellGrid& grid, int x, int y, const MenuCaption& caption, Style style) {
    grid.Text(x, y, caption.text, style);
    if (caption.underline >= 0) grid.Mark({x + caption.underline, y, 1, 1}, attr::kUnderline);
}

}  // namespace

// Drops each "&" that has a character after it and keeps that character. The first one not
// followed by a second "&" sets the underline, as an index into the shown text: "Save && E&xit"
// becomes "Save & Exit" with underline 8. Later marks are dropped without moving it, and a lone
// "&" at the very end stays as text.
MenuCaption ShowCaption(const std::string& caption) {
    MenuCaption shown;
    const std::u32string text = FromCp1252(caption);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != U'&' && shown.underline < 0) shown.underline = static_cast<int>(shown.text.size());
        }
        shown.text += text[i];
    }
    return shown;
}

char32_t MnemonicOf(const std::string& caption) {
    const MenuCaption shown = ShowCaption(caption);
    if (shown.underline < 0) return 0;
    return Upper(shown.text[static_cast<std::size_t>(shown.underline)]);
}

// An index outside the bar is clamped to its nearest end, and an empty bar leaves the state as it
// was. active_ and bar_ must be set before FirstItem, because PopupItems returns null while the
// menu is closed.
void MenuView::Activate(const ui::Menu& menu, int barIndex) {
    if (menu.Bar().empty()) return;
    active_ = true;
    bar_ = std::clamp(barIndex, 0, static_cast<int>(menu.Bar().size()) - 1);
    FirstItem(menu);
}

// Null means there is no pop-up to work with: the menu is closed, bar_ is off the bar, or the bar
// item is a plain command. The pointer leads into the caller's menu, so it must not be kept beyond
// a change to that menu.
const std::vector<ui::MenuEntry>* MenuView::PopupItems(const ui::Menu& menu) const {
    if (!active_ || bar_ < 0 || bar_ >= static_cast<int>(menu.Bar().size())) return nullptr;
    const ui::MenuEntry& entry = menu.Bar()[static_cast<std::size_t>(bar_)];
    return entry.kind == Kind::Popup ? &entry.children : nullptr;
}

void MenuView::FirstItem(const ui::Menu& menu) {
    // Stays -1 when there is no pop-up or it holds nothing but separators; Enter checks for this
    // before it indexes.
    item_ = -1;
    const auto* items = PopupItems(menu);
    if (items == nullptr) return;
    for (std::size_t i = 0; i < items->size(); ++i) {
        if ((*items)[i].kind != Kind::Separator) {
            item_ = static_cast<int>(i);
            return;
        }
    }
}

void MenuView::Step(const ui::Menu& menu, int delta) {
    const auto* items = PopupItems(menu);
    if (items == nullptr || items->empty()) return;
    const int count = static_cast<int>(items->size());
    int index = item_;
    // At most one full round, so a pop-up made only of separators ends the loop with item_
    // unchanged.
    for (int tries = 0; tries < count; ++tries) {
        // The remainder of a negative number is negative in C++, hence the added count: from row 0
        // of 4 with delta -1, -1 becomes 3, the last row.
        index = ((index + delta) % count + count) % count;
        if ((*items)[static_cast<std::size_t>(index)].kind != Kind::Separator) {
            item_ = index;
            return;
        }
    }
}

MenuView::Outcome MenuView::Choose(const ui::MenuEntry& entry) {
    // Anything but a command leaves the menu open and reports no command; a pop-up nested in a
    // pop-up is not opened.
    if (entry.kind != Kind::Command) return {true, 0};
    active_ = false;
    return {true, entry.id};
}

MenuView::Outcome MenuView::AltLetter(const ui::Menu& menu, char32_t letter) {
    const char32_t wanted = Upper(letter);
    for (std::size_t i = 0; i < menu.Bar().size(); ++i) {
        const ui::MenuEntry& entry = menu.Bar()[i];
        // MnemonicOf gives 0 for a caption without an underline, so a wanted value of 0 must not
        // count as a match.
        if (MnemonicOf(entry.caption) != wanted || wanted == 0) continue;
        if (entry.kind == Kind::Command) return Choose(entry);
        Activate(menu, static_cast<int>(i));
        return {true, 0};
    }
    return {};
}

MenuView::Outcome MenuView::HandleKey(const ui::Menu& menu, const TermKey& key) {
    if (!active_) return {};
    const int barCount = static_cast<int>(menu.Bar().size());
    // Has to come before the switch, where Left and Right take a remainder by barCount.
    if (barCount == 0) {
        active_ = false;
        return {true, 0};
    }
    const auto* items = PopupItems(menu);
    switch (key.code) {
        case KeyCode::Escape:
        case KeyCode::Function:  // F10 again, or any other function key, leaves the menu
            active_ = false;
            return {true, 0};
        case KeyCode::Left:
            // Adding barCount - 1 steps left without going negative: from 0 of 3 it gives 2.
            bar_ = (bar_ + barCount - 1) % barCount;
            FirstItem(menu);
            return {true, 0};
        case KeyCode::Right:
            bar_ = (bar_ + 1) % barCount;
            FirstItem(menu);
            return {true, 0};
        case KeyCode::Up:
            Step(menu, -1);
            return {true, 0};
        case KeyCode::Down:
        case KeyCode::Tab:
            Step(menu, key.shift ? -1 : 1);
            return {true, 0};
        case KeyCode::Enter:
            // Without a pop-up the highlighted bar item is itself the command.
            if (items == nullptr) return Choose(menu.Bar()[static_cast<std::size_t>(bar_)]);
            if (item_ >= 0) return Choose((*items)[static_cast<std::size_t>(item_)]);
            return {true, 0};
        case KeyCode::Char: {
            const char32_t wanted = Upper(key.ch);
            // The open pop-up's letters come before the bar's, so a letter used in both chooses
            // the pop-up item. With Alt held the pop-up is skipped and only the bar is searched.
            if (items != nullptr && !key.alt) {
                for (const ui::MenuEntry& entry : *items) {
                    if (entry.kind != Kind::Separator && MnemonicOf(entry.caption) == wanted)
                        return Choose(entry);
                }
            }
            // A letter of the bar moves to that bar item (Alt held or not, as the system's menus do).
            for (int i = 0; i < barCount; ++i) {
                const ui::MenuEntry& entry = menu.Bar()[static_cast<std::size_t>(i)];
                if (MnemonicOf(entry.caption) == wanted && wanted != 0) {
                    if (entry.kind == Kind::Command) return Choose(entry);
                    bar_ = i;
                    FirstItem(menu);
                    return {true, 0};
                }
            }
            // A letter that matches nothing is still reported as used, so it does not reach the
            // application behind the open menu.
            return {true, 0};
        }
        default:
            return {true, 0};
    }
}

MenuView::Outcome MenuView::Click(const ui::Menu& menu, int x, int y, int barRow, int width) {
    // A click on the bar row that misses the titles falls through and closes an open menu like any
    // other click outside.
    if (y == barRow) {
        const int index = BarItemAt(menu, x, width);
        if (index >= 0) {
            const ui::MenuEntry& entry = menu.Bar()[static_cast<std::size_t>(index)];
            if (entry.kind == Kind::Command) return Choose(entry);
            if (active_ && bar_ == index) {
                active_ = false;
            } else {
                Activate(menu, index);
            }
            return {true, 0};
        }
    }
    if (!active_) return {};
    if (const auto* items = PopupItems(menu)) {
        const Rect box = PopupBox(*items, menu, barRow, width);
        // Strictly inside the frame. Right() and Bottom() are the last column and row of the box,
        // so with its height of items plus 2 the index below runs from 0 to the last item.
        if (x > box.x && x < box.Right() && y > box.y && y < box.Bottom()) {
            const int index = y - box.y - 1;
            const ui::MenuEntry& entry = (*items)[static_cast<std::size_t>(index)];
            if (entry.kind == Kind::Separator) return {true, 0};
            // Set before Choose, because an entry that is not a command leaves the menu open and
            // should then be the highlighted one.
            item_ = index;
            return Choose(entry);
        }
        // The pop-up's frame is part of it: nothing happens there.
        if (x >= box.x && x <= box.Right() && y >= box.y && y <= box.Bottom()) return {true, 0};
    }
    active_ = false;
    return {true, 0};
}

int MenuView::BarItemAt(const ui::Menu& menu, int x, int width) const {
    const std::vector<int> columns = BarColumns(menu, width);
    for (std::size_t i = 0; i < menu.Bar().size(); ++i) {
        // A title is its caption plus a blank on either side, the same cells DrawBar fills. The
        // gap between two titles belongs to neither.
        const int cells = Cells(ShowCaption(menu.Bar()[i].caption)) + 2;
        if (x >= columns[i] && x < columns[i] + cells) return static_cast<int>(i);
    }
    return -1;
}

// The box starts under its title and is pushed left when it would pass the right edge: with width
// 80 and a longest caption of 20, inner is 24, the box 26 wide and x at most 54. A box wider than
// the screen starts at column 0. bar_ must be a valid index, which holds for callers that got
// items from PopupItems.
Rect MenuView::PopupBox(const std::vector<ui::MenuEntry>& items, const ui::Menu& menu, int barRow,
                        int width) const {
    int inner = 0;
    for (const ui::MenuEntry& entry : items) inner = std::max(inner, Cells(ShowCaption(entry.caption)));
    inner += 4;  // the check mark's column and a blank either side
    const std::vector<int> columns = BarColumns(menu, width);
    int x = columns[static_cast<std::size_t>(bar_)];
    x = std::max(0, std::min(x, width - inner - 2));
    return {x, barRow + 1, inner + 2, static_cast<int>(items.size()) + 2};
}

// The first item marked atRightEnd takes all items after it to the right end too, marked or not.
// Those before it run from column 1, each taking its caption, two blanks and a gap: after "File"
// at 1 the next title starts at 8.
std::vector<int> MenuView::BarColumns(const ui::Menu& menu, int width) const {
    const auto& bar = menu.Bar();
    std::vector<int> columns(bar.size(), 0);
    int x = 1;
    std::size_t right = bar.size();
    for (std::size_t i = 0; i < bar.size(); ++i) {
        if (bar[i].atRightEnd) {
            right = i;
            break;
        }
        columns[i] = x;
        x += Cells(ShowCaption(bar[i].caption)) + 3;
    }
    int end = width - 1;
    // Placed from the last item backwards: at width 80 a final "Help" gets column 73 and ends at
    // 78, leaving the last column blank. On a narrow screen max keeps these titles from starting
    // before the end of the left group.
    for (std::size_t i = bar.size(); i-- > right;) {
        end -= Cells(ShowCaption(bar[i].caption)) + 2;
        columns[i] = std::max(end, x);
        end -= 1;
    }
    return columns;
}

void MenuView::DrawBar(CellGrid& grid, const ui::Menu& menu, int row, int width) const {
    grid.Fill({0, row, width, 1});
    const std::vector<int> columns = BarColumns(menu, width);
    for (std::size_t i = 0; i < menu.Bar().size(); ++i) {
        const MenuCaption caption = ShowCaption(menu.Bar()[i].caption);
        const bool lit = active_ && static_cast<int>(i) == bar_;
        const Style style{lit ? attr::kReverse : attr::kNone, Colour::Default};
        grid.Fill({columns[i], row, Cells(caption) + 2, 1}, U' ', style);
        DrawCaption(grid, columns[i] + 1, row, caption, style);
    }
}

void MenuView::DrawPopup(CellGrid& grid, const ui::Menu& menu, int barRow, int width) const {
    const auto* items = PopupItems(menu);
    if (items == nullptr) return;
    const Rect box = PopupBox(*items, menu, barRow, width);
    const int inner = box.width - 2;
    grid.Fill(box);
    grid.Box(box);
    for (std::size_t i = 0; i < items->size(); ++i) {
        const ui::MenuEntry& entry = (*items)[i];
        const int y = box.y + 1 + static_cast<int>(i);
        if (entry.kind == Kind::Separator) {
            // Drawn over the frame's side cells, so the frame has to be on the grid already.
            grid.Put(box.x, y, glyph::kTeeLeft);
            for (int col = box.x + 1; col < box.Right(); ++col) grid.Put(col, y, glyph::kHorizontal);
            grid.Put(box.Right(), y, glyph::kTeeRight);
            continue;
        }
        const bool lit = static_cast<int>(i) == item_;
        const Style style{lit ? attr::kReverse : attr::kNone, Colour::Default};
        // Fills the whole row first, so the highlight spans the pop-up and not just the caption.
        grid.Fill({box.x + 1, y, inner, 1}, U' ', style);
        if (entry.checked) grid.Put(box.x + 2, y, glyph::kCheck, style);
        DrawCaption(grid, box.x + 4, y, ShowCaption(entry.caption), style);
    }
}

}  // namespace zo::term
