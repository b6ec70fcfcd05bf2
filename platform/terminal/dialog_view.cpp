/*
 * Shows a dialog as text and works it with keys and mouse. CellsOf turns dialog units into cells;
 * Draw folds and places them, paints the controls and records in placed_ and dropRows_ where they
 * landed. Click looks only at those records, so it answers to the last drawing. HandleKey offers a
 * key to an open combo list, then to the dialog-wide keys, then to the focused control. Texts,
 * selections and check marks live in the dialog's controls, while the view holds the focus, the
 * scroll positions and the state of each edit.
 */
#include "platform/terminal/dialog_view.h"

#include <algorithm>
#include <string>

#include "base/text_encoding.h"
#include "platform/terminal/main_screen.h"
#include "ui/chrome.h"
#include "ui/dialog.h"

namespace zo::term {
namespace {

using K = res::ControlKind;

// As with Windows dialog units, 4 units across and 8 down make one average character, which is one
// cell here.
constexpr int kUnitsPerColumn = 4, kUnitsPerRow = 8;
// The first is the height taken for a closed combo box. From 24 units, three rows, a control has
// room for a frame around a line; below that most kinds are drawn on one line.
constexpr int kClosedComboUnits = 12, kMultiLineUnits = 24;

bool IsButton(K kind) {
    return kind == K::PushButton || kind == K::DefaultPushButton;
}
bool IsEdit(K kind) {
    return kind == K::Edit;
}

// Decides what Tab and the arrows can reach. A button or check box without the tab stop style is
// left out, yet it still works by mouse, since Click goes by placed_ and not by this list.
bool Focusable(const ui::Control& control) {
    const unsigned style = control.tmpl.style;
    switch (control.Kind()) {
        // A list or a scrolling text is worked from the keyboard here, tab stop or not.
        case K::ListBox:
        case K::MultiLineEdit:
            return true;
        case K::Edit:
        case K::ComboBox:
        case K::CheckBox:
        case K::PushButton:
        case K::DefaultPushButton:
            return (style & res::style::kTabStop) != 0;
        default:
            return false;
    }
}

// Lines of a multi-line text: CR LF, LF or CR end a line.
std::vector<std::u32string> LinesOf(const std::string& text) {
    // Starts with one line, so an empty text gives one empty line and a text that ends in a line
    // break gives an empty last line.
    std::vector<std::u32string> lines(1);
    const std::u32string all = FromCp1252(text);
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i] == U'\r' || all[i] == U'\n') {
            if (all[i] == U'\r' && i + 1 < all.size() && all[i + 1] == U'\n') ++i;
            lines.emplace_back();
        } else {
            // A tab becomes one blank because Put would show it as a middle dot.
            lines.back() += all[i] == U'\t' ? U' ' : all[i];
        }
    }
    return lines;
}

// Always returns exactly width characters, cutting text that is too long. An odd blank goes to the
// right: "OK" in 7 cells has 2 blanks before it and 3 after.
std::u32string Centred(std::u32string_view text, int width) {
    if (width <= 0) return {};
    std::u32string out(static_cast<std::size_t>(std::max(0, width)), U' ');
    const int length = std::min(static_cast<int>(text.size()), width);
    const int left = (width - length) / 2;
    out.replace(static_cast<std::size_t>(left), static_cast<std::size_t>(length),
                text.substr(0, static_cast<std::size_t>(length)));
    return out;
}

bool Inside(const Rect& r, int x, int y) {
    return x >= r.x && x <= r.Right() && y >= r.y && y <= r.Bottom();
}

// The cells of a control drawn at r that a click reaches; empty for what no click works.
Rect HitCells(const ui::Control& control, const Rect& r, int clientRight) {
    switch (control.Kind()) {
        case K::Edit:
        case K::ComboBox:
            return {r.x, r.y, r.width, 1};
        case K::CheckBox: {
            // The box and its label, which may run on past the control's cells as it is drawn.
            const int label = static_cast<int>(FromCp1252(control.Text()).size());
            // Must stay equal to the width DrawControl gives the label. At r.x = 2 with width 10
            // and clientRight 40, the room is 35, so a label of 12 characters makes 4 + 12 = 16
            // cells clickable instead of 10.
            const int room = std::max(r.width - 4, clientRight - r.x - 3);
            return {r.x, r.y, std::max(r.width, 4 + std::min(label, room)), 1};
        }
        case K::ListBox:
        case K::MultiLineEdit:
        case K::PushButton:
        case K::DefaultPushButton:
            return r;
        default:
            return {};
    }
}

// A name for which StateDigits gives digits is drawn as up to three lamps, one below the other,
// green for '1' and red otherwise; the digits must then number at least three. Another name is
// written out in brackets.
void DrawIconCells(CellGrid& grid, const std::string& name, const Rect& r) {
    const std::string digits = StateDigits(name);
    if (!digits.empty()) {
        for (int lamp = 0; lamp < 3 && lamp < r.height; ++lamp) {
            const bool on = digits[static_cast<std::size_t>(lamp)] == '1';
            grid.Put(r.x + 1, r.y + lamp, glyph::kLamp, {attr::kBold, on ? Colour::Green : Colour::Red});
        }
        return;
    }
    grid.Text(r.x, r.y, FromCp1252("[" + name + "]"), {attr::kBold, Colour::Blue});
}

}  // namespace

// Both edges are rounded down from units that belong to the control, so neighbours do not overlap
// more than their units do. x = 10 and width = 50 give columns 10 / 4 = 2 to 59 / 4 = 14, 13
// cells. A width of 0 still gets one cell.
Rect CellsOf(const res::ControlTemplate& c) {
    const int left = c.x / kUnitsPerColumn;
    const int right = (c.x + std::max(1, c.width) - 1) / kUnitsPerColumn;
    // A combo box's height is that of its open list; closed it is one line like an edit.
    const int height = c.kind == K::ComboBox ? kClosedComboUnits : c.height;
    const bool oneLine = height < kMultiLineUnits && c.kind != K::ListBox && c.kind != K::MultiLineEdit &&
                         c.kind != K::GroupBox && c.kind != K::Frame && c.kind != K::Icon;
    // A label at y = 9, 8 high, gives (9 + 4 + 1) / 8 = 1, and an edit at y = 7, 12 high, gives (7
    // + 6 + 1) / 8 = 1. Going by their tops, 9 / 8 and 7 / 8, they would stand in rows 1 and 0.
    if (oneLine) {
        // One line stands in the row of its middle, so that a label and the field beside it, a few
        // units apart in height, share a row.
        return {left, (c.y + height / 2 + 1) / kUnitsPerRow, right - left + 1, 1};
    }
    const int top = c.y / kUnitsPerRow, bottom = (c.y + std::max(1, c.height) - 1) / kUnitsPerRow;
    return {left, top, right - left + 1, bottom - top + 1};
}

// Sizes are rounded up so that a part of a cell at the edge still counts: 186 units make 47
// columns. A side given as 0 is measured from the controls instead, with one blank column or row
// after the farthest.
Rect ClientCellsOf(const res::DialogTemplate& d) {
    int width = (d.width + kUnitsPerColumn - 1) / kUnitsPerColumn;
    int height = (d.height + kUnitsPerRow - 1) / kUnitsPerRow;
    if (d.width == 0 || d.height == 0) {
        for (const res::ControlTemplate& c : d.controls) {
            const Rect r = CellsOf(c);
            if (d.width == 0) width = std::max(width, r.x + r.width + 1);
            if (d.height == 0) height = std::max(height, r.y + r.height + 1);
        }
    }
    return {0, 0, width, height};
}

// focusable_ keeps plain pointers in the order of the dialog's controls, which is also the Tab
// order. The dialog and its controls must outlive the view.
DialogView::DialogView(ui::Dialog& dialog) : dialog_(dialog) {
    for (const auto& control : dialog_.Controls()) {
        if (Focusable(*control)) focusable_.push_back(control.get());
    }
    if (!focusable_.empty()) FocusOn(0);
}

ui::Control* DialogView::Focused() const {
    return focus_ >= 0 && focus_ < static_cast<int>(focusable_.size())
               ? focusable_[static_cast<std::size_t>(focus_)]
               : nullptr;
}

// Each change of focus goes through here, which closes an open combo list and has an edit start
// afresh from its control's current text.
void DialogView::FocusOn(int index) {
    dropped_ = false;
    focus_ = index;
    ui::Control* control = Focused();
    if (control != nullptr && IsEdit(control->Kind())) edits_[control].Enter(control->Text());
}

void DialogView::MoveFocus(int delta) {
    if (focusable_.empty()) return;
    const int count = static_cast<int>(focusable_.size());
    // The remainder of a negative number is negative in C++, hence the second step. With 5
    // controls, going back from 0 gives -1 % 5 = -1, then (-1 + 5) % 5 = 4, the last one.
    FocusOn(((focus_ + delta) % count + count) % count);
}

// The list is closed before the command runs, so the view is in order whatever the dialog's
// handler does.
void DialogView::Press(int id) {
    dropped_ = false;
    dialog_.OnCommand(id);
}

// Takes indexes out of range and clamps them, so callers can pass one step past either end. The
// dialog is told only when the selection really changes, and after it is set, so that its handler
// reads the new one.
void DialogView::Select(ui::Control& control, int index) {
    const int count = static_cast<int>(control.Items().size());
    if (count == 0) return;
    index = std::clamp(index, 0, count - 1);
    if (index == control.Selected()) return;
    control.SetSelected(index);
    dialog_.OnNotify(control.Id(), ui::kNotifySelectionChange);
}

// Gives -1 for a control that cannot take the focus, which ClickOn has to allow for.
int DialogView::IndexOf(const ui::Control& control) const {
    for (std::size_t i = 0; i < focusable_.size(); ++i) {
        if (focusable_[i] == &control) return static_cast<int>(i);
    }
    return -1;
}

bool DialogView::Click(int x, int y) {
    if (dropped_) {
        // While a list is open, each click closes it and counts as used, so nothing beneath the
        // list is worked by the same click.
        dropped_ = false;
        ui::Control* control = Focused();
        // A click off the open list only takes it back up.
        if (control == nullptr || control->Kind() != K::ComboBox || !Inside(dropRows_, x, y)) return true;
        // DrawList left the first visible item in TopOf, so a click on the third row with top 4
        // picks item 4 + 2 = 6.
        const int index = TopOf(*control) + (y - dropRows_.y);
        if (index < static_cast<int>(control->Items().size())) Select(*control, index);
        return true;
    }
    // Goes backwards because later controls are drawn over earlier ones: where two overlap, the
    // one in sight gets the click.
    for (auto it = placed_.rbegin(); it != placed_.rend(); ++it) {
        if (Inside(it->cells, x, y)) {
            // Copied: the dialog's handlers may run, and the view may be drawn again, before this returns.
            const Placed hit = *it;
            ClickOn(*hit.control, hit.cells, x, y);
            return true;
        }
    }
    return false;
}

void DialogView::ClickOn(ui::Control& control, const Rect& r, int x, int y) {
    const int index = IndexOf(control);
    const bool focused = index >= 0 && index == focus_;
    // Skipped when the control already has the focus, since FocusOn would call Enter on an edit
    // again with each click inside it.
    if (index >= 0 && !focused) FocusOn(index);
    switch (control.Kind()) {
        case K::Edit:
            if (index >= 0) edits_[&control].Click(x - r.x, control.Text());
            break;
        case K::ComboBox:
            // Only a combo box that can be focused opens, because drawing and keys for the open
            // list go by the focused control. Its highlight starts on the selection, or on the
            // first item when there is none.
            if (index >= 0 && !control.Items().empty()) {
                dropped_ = true;
                dropIndex_ = std::max(0, control.Selected());
            }
            break;
        case K::ListBox: {
            const bool border = (control.tmpl.style & res::style::kBorder) != 0;
            const Rect inner = border ? Rect{r.x + 1, r.y + 1, r.width - 2, r.height - 2} : r;
            // A click on the border gives the list the focus but leaves its selection alone.
            if (!Inside(inner, x, y)) break;
            const int item = TopOf(control) + (y - inner.y);
            if (item < static_cast<int>(control.Items().size())) Select(control, item);
            break;
        }
        case K::CheckBox:
            control.SetChecked(!control.Checked());
            break;
        case K::PushButton:
        case K::DefaultPushButton:
            Press(control.Id());
            break;
        default:
            break;
    }
}

bool DialogView::ListKey(ui::Control& control, const TermKey& key) {
    const int selected = control.Selected();
    // Two rows for the border and one that stays in sight: a list 10 rows high shows 8 and pages
    // by 7. A closed combo box has one row, 1 - 3 is negative, and so it moves by one item.
    const int page = std::max(1, CellsOf(control.tmpl).height - 3);
    switch (key.code) {
        case KeyCode::Up:
            // With nothing selected, Up goes to the first item. On the first item it passes -1,
            // which Select clamps to 0.
            Select(control, selected < 0 ? 0 : selected - 1);
            return true;
        case KeyCode::Down:
            Select(control, selected + 1);
            return true;
        case KeyCode::PageUp:
            Select(control, std::max(0, selected - page));
            return true;
        case KeyCode::PageDown:
            Select(control, selected + page);
            return true;
        case KeyCode::Home:
            Select(control, 0);
            return true;
        case KeyCode::End:
            // An empty list passes -1 here; Select returns before it clamps.
            Select(control, static_cast<int>(control.Items().size()) - 1);
            return true;
        case KeyCode::Char:
            if (key.ctrl || key.alt || key.ch == U' ') return false;
            {
                // A letter goes to the next item that begins with it, as lists do.
                const int code = text::Cp1252OfCodePoint(key.ch);
                // A character without a printable Windows-1252 code can begin no item, as the
                // items are in that encoding. The key still counts as used.
                if (code < 0x20 || code > 0xFF) return true;
                const int found = control.FindPrefix(std::string(1, static_cast<char>(code)), selected);
                if (found >= 0) Select(control, found);
            }
            return true;
        default:
            return false;
    }
}

// Keys for an open list move dropIndex_, not the selection. Enter, Tab and Space make it the
// selection, and Escape drops it, so the dialog hears of one change at most and not of each step
// on the way.
bool DialogView::DropDownKey(ui::Control& control, const TermKey& key) {
    const int count = static_cast<int>(control.Items().size());
    if (count == 0) {
        dropped_ = false;
        return true;
    }
    if (MoveListCursor(key.code, count, dropIndex_)) return true;
    switch (key.code) {
        case KeyCode::Escape:
            dropped_ = false;
            return true;
        case KeyCode::Enter:
            dropped_ = false;
            if (dropIndex_ >= 0) Select(control, dropIndex_);
            return true;
        case KeyCode::Tab:
            dropped_ = false;
            if (dropIndex_ >= 0) Select(control, dropIndex_);
            // Comes after Select, so the choice is made and announced before the focus leaves the
            // combo box.
            MoveFocus(key.shift ? -1 : 1);
            return true;
        case KeyCode::Char:
            if (key.ch == U' ' && !key.ctrl && !key.alt) {
                dropped_ = false;
                if (dropIndex_ >= 0) Select(control, dropIndex_);
            }
            return true;
        default:
            // Other keys are swallowed, which keeps them from the dialog while its list is open.
            return key.code != KeyCode::Function;
    }
}

// Lets the dialog move the focus, for instance from a command handler. An id that belongs to no
// focusable control changes nothing.
void DialogView::TakeFocusRequest() {
    const int id = dialog_.TakeFocusRequest();
    if (id < 0) return;
    for (std::size_t i = 0; i < focusable_.size(); ++i) {
        if (focusable_[i]->Id() == id) FocusOn(static_cast<int>(i));
    }
}

bool DialogView::HandleKey(const TermKey& key, bool& rejected) {
    rejected = false;
    // Comes first so that a key pressed after the dialog asked for another focus already goes to
    // that control.
    TakeFocusRequest();
    // False is returned for function keys alone and leaves them to the caller. Other keys count as
    // handled even when the focused control has no use for them.
    if (key.code == KeyCode::Function) return false;
    ui::Control* control = Focused();
    // Must come before DialogKey: with a list open, Escape closes the list and not the dialog, and
    // Enter picks an item instead of pressing a button.
    if (dropped_ && control != nullptr && control->Kind() == K::ComboBox) return DropDownKey(*control, key);
    if (DialogKey(key, control)) return true;
    if (control == nullptr) return true;

    const bool space = key.code == KeyCode::Char && key.ch == U' ' && !key.ctrl && !key.alt;
    switch (control->Kind()) {
        case K::Edit:
            EditKey(*control, key, rejected);
            break;
        case K::ComboBox:
            // Alt+Down has to be caught before ListKey, which does not look at Alt for the arrows
            // and would move the selection.
            if (space || (key.code == KeyCode::Down && key.alt)) {
                if (control->Items().empty()) return true;
                dropped_ = true;
                dropIndex_ = std::max(0, control->Selected());
                return true;
            }
            ListKey(*control, key);
            break;
        case K::ListBox:
            ListKey(*control, key);
            break;
        case K::MultiLineEdit:
            ScrollKey(*control, key);
            break;
        case K::CheckBox:
            if (space) {
                control->SetChecked(!control->Checked());
            } else {
                ArrowMovesFocus(key);
            }
            break;
        case K::PushButton:
        case K::DefaultPushButton:
            if (space) {
                Press(control->Id());
            } else {
                ArrowMovesFocus(key);
            }
            break;
        default:
            break;
    }
    return true;
}

// Runs ahead of the focused control, so Escape, Tab and Enter mean the same wherever the focus is
// and do not reach an edit or a list.
bool DialogView::DialogKey(const TermKey& key, const ui::Control* control) {
    switch (key.code) {
        case KeyCode::Escape:
            Press(ctl::kCancel);
            return true;
        case KeyCode::Tab:
            MoveFocus(key.shift ? -1 : 1);
            return true;
        case KeyCode::Enter:
            // Enter presses the focused push button, else the default one.
            Press(control != nullptr && IsButton(control->Kind()) ? control->Id()
                                                                  : dialog_.DefaultButtonId());
            return true;
        default:
            return false;
    }
}

void DialogView::EditKey(ui::Control& control, const TermKey& key, bool& rejected) {
    std::string text = control.Text();
    bool changed = false;
    const bool readOnly = (control.tmpl.style & res::style::kReadOnly) != 0;
    // The edit works on a copy of the text, and the control is set only when that copy changed.
    // Keys the edit does not take come out below, where Up and Down move between fields.
    if (edits_[&control].HandleKey(key, text, control.TextLimit(), readOnly, changed, rejected)) {
        if (changed) control.SetText(text);
        return;
    }
    if (key.code == KeyCode::Up) MoveFocus(-1);
    if (key.code == KeyCode::Down) MoveFocus(1);
}

// Down and PageDown may push top past the end, because the number of lines is not known here.
// DrawText brings it back into range and stores it at the next drawing.
void DialogView::ScrollKey(ui::Control& control, const TermKey& key) {
    int& top = TopOf(control);
    int& left = lefts_[&control];
    const int page = std::max(1, CellsOf(control.tmpl).height - 3);
    switch (key.code) {
        case KeyCode::Up:
            top = std::max(0, top - 1);
            break;
        case KeyCode::Down:
            ++top;
            break;
        case KeyCode::PageUp:
            top = std::max(0, top - page);
            break;
        case KeyCode::PageDown:
            top += page;
            break;
        case KeyCode::Home:
            top = left = 0;
            break;
        case KeyCode::Left:
            left = std::max(0, left - 1);
            break;
        case KeyCode::Right:
            ++left;
            break;
        default:
            break;
    }
}

// Follows the focus order, not the layout: Down and Right both go to the next control, wherever it
// stands.
void DialogView::ArrowMovesFocus(const TermKey& key) {
    if (key.code == KeyCode::Up || key.code == KeyCode::Left) {
        MoveFocus(-1);
    } else if (key.code == KeyCode::Down || key.code == KeyCode::Right) {
        MoveFocus(1);
    }
}

namespace {

// For each row of the dialog, the row it is shown in once it must fit into available rows.
std::vector<int> FoldRows(const res::DialogTemplate& dialog, int rows, int available) {
    // Begins as the identity, which is returned unchanged when the dialog already fits.
    std::vector<int> map(static_cast<std::size_t>(std::max(0, rows)));
    for (int r = 0; r < rows; ++r) map[static_cast<std::size_t>(r)] = r;
    if (rows <= available) return map;
    // Rows a control needs: its line, the edges of a frame or list, a button's caption, an icon's lamps.
    std::vector<bool> needed(map.size(), false), removed(map.size(), false);
    const auto need = [&](int r) {
        if (r >= 0 && r < rows) needed[static_cast<std::size_t>(r)] = true;
    };
    for (const res::ControlTemplate& c : dialog.controls) {
        const Rect r = CellsOf(c);
        need(r.y);
        need(r.Bottom());
        if (c.kind == K::Icon && !StateDigits(c.text).empty()) {
            need(r.y + 1);
            need(r.y + 2);
        }
        // Keeps the row where the caption of a tall button stands; its edges were marked above.
        if (IsButton(c.kind)) need(r.y + r.height / 2);
        // Keeps at least one line between the two edges, so a list does not shrink to a bare
        // frame.
        if (c.kind == K::ListBox || c.kind == K::MultiLineEdit) need(r.y + 1);
    }
    // Each time, one row from the middle of the longest run of rows nothing needs.
    for (int excess = rows - available; excess > 0; --excess) {
        int bestStart = -1, bestLength = 0;
        for (int r = 0; r < rows;) {
            // Removed rows split a run, so later removals spread out. With 10 rows, 8 available
            // and rows 0, 1, 5 and 9 needed, row 3 goes first, from the run 2 to 4, and then row
            // 7, from 6 to 8.
            if (needed[static_cast<std::size_t>(r)] || removed[static_cast<std::size_t>(r)]) {
                ++r;
                continue;
            }
            int end = r;
            while (end < rows && !needed[static_cast<std::size_t>(end)] &&
                   !removed[static_cast<std::size_t>(end)])
                ++end;
            if (end - r > bestLength) {
                bestStart = r;
                bestLength = end - r;
            }
            r = end;
        }
        // No spare row is left: the result stays taller than available, and Draw then shifts the
        // dialog to keep the focus in sight.
        if (bestStart < 0) break;
        removed[static_cast<std::size_t>(bestStart + bestLength / 2)] = true;
    }
    int gone = 0;
    for (int r = 0; r < rows; ++r) {
        // A removed row shares its number with the row after it. With rows 3 and 7 of 10 removed
        // the map reads 0 1 2 3 3 4 5 6 6 7, which makes 8 rows.
        map[static_cast<std::size_t>(r)] = r - gone;
        if (removed[static_cast<std::size_t>(r)]) ++gone;
    }
    return map;
}

}  // namespace

void DialogView::Draw(CellGrid& grid, int& cursorX, int& cursorY) {
    // -1 means no cursor, and it stays so unless drawing an edit places one.
    cursorX = cursorY = -1;
    TakeFocusRequest();
    const res::DialogTemplate& t = dialog_.Template();
    Rect client = ClientCellsOf(t);
    // Taller than the terminal: rows that hold nothing are folded away, lists grow shorter.
    const std::vector<int> rowMap = FoldRows(t, client.height, grid.Height() - 2);
    const auto mapRow = [&rowMap](int row) {
        if (rowMap.empty()) return row;
        // A control may reach below the dialog's stated height; its rows are then taken as the
        // last one.
        return rowMap[static_cast<std::size_t>(std::clamp(row, 0, static_cast<int>(rowMap.size()) - 1))];
    };
    if (!rowMap.empty()) client.height = rowMap.back() + 1;
    const auto cellsOf = [&](const ui::Control& control) {
        Rect r = CellsOf(control.tmpl);
        // The two edges are mapped separately, so a control shrinks by the rows folded away
        // between them: a list over rows 2 to 9 that loses two is drawn 6 high.
        const int top = mapRow(r.y), bottom = mapRow(r.Bottom());
        r.y = top;
        r.height = bottom - top + 1;
        return r;
    };
    Rect outer{0, 0, client.width + 2, client.height + 2};
    outer.x = std::max(0, (grid.Width() - outer.width) / 2);
    outer.y = std::max(0, (grid.Height() - outer.height) / 2);
    // Still larger than the terminal: the part with the focused control stays in sight.
    if (const ui::Control* focused = Focused()) {
        const Rect r = cellsOf(*focused);
        // The origin may go negative, as the grid clips what falls outside. With 24 rows, a box of
        // 30 and a control in client row 25, want is 27 and outer.y is 24 - 27 - 1 = -4, which
        // puts the control in row 22, one above the last.
        if (outer.height > grid.Height()) {
            const int want = r.y + 1 + r.height;
            outer.y = std::min(0, grid.Height() - want - 1);
            // A control too tall to fit shows its top rather than its end.
            if (outer.y + r.y + 1 < 0) outer.y = -(r.y + 1);
        }
        if (outer.width > grid.Width()) {
            const int want = r.x + 1 + r.width;
            outer.x = std::min(0, grid.Width() - want - 1);
            if (outer.x + r.x + 1 < 0) outer.x = -(r.x + 1);
        }
    }
    grid.Fill(outer);
    grid.Box(outer, {attr::kBold}, FromCp1252(t.caption), {attr::kBold | attr::kReverse});

    const int ox = outer.x + 1, oy = outer.y + 1;
    auto place = [&](const ui::Control& control) {
        Rect r = cellsOf(control);
        r.x += ox;
        r.y += oy;
        return r;
    };
    // Frames first, so that what they enclose is drawn over them.
    for (const auto& control : dialog_.Controls()) {
        const K kind = control->Kind();
        if (kind != K::GroupBox && kind != K::Frame) continue;
        const Rect r = place(*control);
        if (kind == K::GroupBox) {
            grid.Box(r, {}, FromCp1252(control->Text()), {});
        } else {
            grid.Box(r, {attr::kDim});
        }
    }
    const ui::Control* focused = Focused();
    // Rebuilt at each drawing, in drawing order, which Click relies on when it searches from the
    // end.
    placed_.clear();
    dropRows_ = {};
    for (const auto& control : dialog_.Controls()) {
        const K kind = control->Kind();
        if (kind == K::GroupBox || kind == K::Frame) continue;
        const Rect r = place(*control);
        DrawControl(grid, *control, r, outer.Right() - 1, control.get() == focused, cursorX, cursorY);
        const Rect hit = HitCells(*control, r, outer.Right() - 1);
        // Labels and icons have empty hit cells and are not recorded, so they cannot cover a
        // control beneath them.
        if (hit.width > 0 && hit.height > 0) placed_.push_back({control.get(), hit});
    }
    // An open combo box list lies over everything else.
    if (dropped_ && focused != nullptr && focused->Kind() == K::ComboBox) {
        const Rect r = place(*focused);
        // A combo box's template height covers the closed field and its open list. 60 units are 7
        // rows, less 2 leaves 5 for items, and a box with 3 items opens with 3.
        const int listRows = std::max(1, focused->tmpl.height / kUnitsPerRow - 2);
        const int rows = std::max(1, std::min(static_cast<int>(focused->Items().size()), listRows));
        const Rect list{r.x, r.y + 1, r.width, rows + 2};
        grid.Fill(list);
        grid.Box(list);
        dropRows_ = {list.x + 1, list.y + 1, list.width - 2, rows};
        // Shows dropIndex_ as the highlight, since the control's own selection stays as it was
        // until the user picks.
        DrawList(grid, *focused, dropRows_, dropIndex_, true);
        cursorX = cursorY = -1;
    }
}

void DialogView::DrawList(CellGrid& grid, const ui::Control& control, const Rect& inner, int selected,
                          bool focused) {
    if (inner.width <= 0 || inner.height <= 0) return;
    const auto& items = control.Items();
    int& top = TopOf(control);
    // Scrolls no farther than needed to show the selection: with 5 rows, top 0 and item 12
    // selected, top becomes 12 - 5 + 1 = 8, so the item stands in the last row.
    if (selected >= 0) {
        if (selected < top) top = selected;
        if (selected >= top + inner.height) top = selected - inner.height + 1;
    }
    // Keeps the last page full after items were removed or the list grew taller. top refers to the
    // stored position, so keys and clicks see the corrected value.
    top = std::clamp(top, 0, std::max(0, static_cast<int>(items.size()) - inner.height));
    for (int row = 0; row < inner.height; ++row) {
        const int index = top + row;
        if (index >= static_cast<int>(items.size())) break;
        Style style;
        if (index == selected) style.attrs = focused ? attr::kReverse : (attr::kBold | attr::kUnderline);
        // Fills the whole row first, so that the highlight spans the list and not just the item's
        // letters.
        grid.Fill({inner.x, inner.y + row, inner.width, 1}, U' ', style);
        grid.Text(inner.x, inner.y + row, FromCp1252(items[static_cast<std::size_t>(index)]), style,
                  inner.width);
    }
    // The marks go one column right of the items, which is the border where the list has one.
    if (top > 0) grid.Put(inner.Right() + 1, inner.y, glyph::kUp, {attr::kDim});
    if (top + inner.height < static_cast<int>(items.size())) {
        grid.Put(inner.Right() + 1, inner.Bottom(), glyph::kDown, {attr::kDim});
    }
}

void DialogView::DrawText(CellGrid& grid, const ui::Control& control, const Rect& r, bool focused) {
    const Rect inner{r.x + 1, r.y + 1, r.width - 2, r.height - 2};
    if (inner.width <= 0 || inner.height <= 0) return;
    const std::vector<std::u32string> lines = LinesOf(control.Text());
    int& top = TopOf(control);
    int& left = lefts_[&control];
    top = std::clamp(top, 0, std::max(0, static_cast<int>(lines.size()) - inner.height));
    left = std::max(0, left);
    for (int row = 0; row < inner.height; ++row) {
        const int index = top + row;
        if (index >= static_cast<int>(lines.size())) break;
        const std::u32string& line = lines[static_cast<std::size_t>(index)];
        // Lines that end before the horizontal offset stay blank. The test also keeps substr
        // within the line, as a start past its end would throw.
        if (static_cast<int>(line.size()) > left) {
            grid.Text(inner.x, inner.y + row,
                      std::u32string_view(line).substr(static_cast<std::size_t>(left)), {}, inner.width);
        }
    }
    if (top > 0) grid.Put(inner.Right() + 1, inner.y, glyph::kUp, {attr::kDim});
    if (top + inner.height < static_cast<int>(lines.size())) {
        grid.Put(inner.Right() + 1, inner.Bottom(), glyph::kDown, {attr::kDim});
    }
    if (focused) grid.Mark({r.x, r.y, 1, 1}, attr::kBold);
}

void DialogView::DrawControl(CellGrid& grid, const ui::Control& control, const Rect& r, int clientRight,
                             bool focused, int& cursorX, int& cursorY) {
    const unsigned style = control.tmpl.style;
    const std::u32string text = FromCp1252(control.Text());
    switch (control.Kind()) {
        case K::Static: {
            int x = r.x, width = r.width;
            // The border of a one-line label is drawn as brackets, which take two of its cells; a
            // label of two cells or fewer goes without.
            if ((style & res::style::kBorder) != 0 && width > 2) {
                grid.Put(r.x, r.y, U'[');
                grid.Put(r.Right(), r.y, U']');
                ++x;
                width -= 2;
            }
            if ((style & res::style::kPathEllipsis) != 0 && static_cast<int>(text.size()) > width) {
                const std::u32string tail =
                    FromCp1252(ui::PathTail(control.Text(), static_cast<std::size_t>(std::max(0, width))));
                grid.Text(x, r.y, tail, {}, width);
                break;
            }
            const int length = std::min(static_cast<int>(text.size()), width);
            // Alignment works within the label's own cells: 6 letters in 20 cells start 7 in when
            // centred and 14 in when aligned right.
            if ((style & res::style::kCentred) != 0) {
                x += (width - length) / 2;
            } else if ((style & res::style::kRightAligned) != 0) {
                x += width - length;
            } else if ((style & res::style::kBorder) == 0) {
                // A proportional font fits more letters in a label than cells do: it may run on to the
                // dialog's edge, over nothing drawn yet.
                width = std::max(width, clientRight - x + 1);
            }
            grid.Text(x, r.y, text, {}, width);
            break;
        }
        case K::Icon:
            // A text set while the program runs takes precedence over the one in the template.
            DrawIconCells(grid, control.Text().empty() ? control.tmpl.text : control.Text(), r);
            break;
        case K::Edit: {
            const Rect row{r.x, r.y, r.width, 1};
            edits_[&control].Draw(grid, row, control.Text(), focused, cursorX, cursorY);
            break;
        }
        case K::MultiLineEdit:
            grid.Box(r, {focused ? attr::kBold : attr::kDim});
            DrawText(grid, control, r, focused);
            break;
        case K::ListBox: {
            const bool border = (style & res::style::kBorder) != 0;
            if (border) grid.Box(r, {focused ? attr::kBold : attr::kDim});
            const Rect inner = border ? Rect{r.x + 1, r.y + 1, r.width - 2, r.height - 2} : r;
            DrawList(grid, control, inner, control.Selected(), focused);
            break;
        }
        case K::ComboBox: {
            const Style look{static_cast<std::uint8_t>(focused ? attr::kReverse : attr::kUnderline)};
            grid.Fill({r.x, r.y, r.width, 1}, U' ', look);
            // The text stops two cells short, which leaves a blank before the arrow in the last
            // cell.
            grid.Text(r.x, r.y, FromCp1252(control.SelectedText()), look, r.width - 2);
            grid.Put(r.Right(), r.y, glyph::kDown, look);
            break;
        }
        case K::CheckBox: {
            const Style look{static_cast<std::uint8_t>(focused ? attr::kReverse : attr::kNone)};
            grid.Text(r.x, r.y, control.Checked() ? U"[x]" : U"[ ]", look);
            // The label starts after the three cells of the box and a blank. clientRight - r.x - 3
            // counts the cells from there to the dialog's last inner column.
            grid.Text(r.x + 4, r.y, text, {}, std::max(r.width - 4, clientRight - r.x - 3));
            break;
        }
        case K::PushButton:
        case K::DefaultPushButton: {
            const bool isDefault = control.Kind() == K::DefaultPushButton;
            Style look{static_cast<std::uint8_t>(isDefault ? attr::kBold : attr::kNone)};
            if (focused) look.attrs |= attr::kReverse;
            // Three rows are the least that hold a frame and a caption. A lower button is written
            // as "[ OK ]", and when that is wider than the button it starts at its left edge and
            // runs on to the right.
            if (r.height >= 3) {
                grid.Box(r, look);
                grid.Fill({r.x + 1, r.y + 1, r.width - 2, r.height - 2}, U' ', look);
                grid.Text(r.x + 1, r.y + r.height / 2, Centred(text, r.width - 2), look);
            } else {
                const std::u32string shown = U"[ " + text + U" ]";
                grid.Text(r.x + std::max(0, (r.width - static_cast<int>(shown.size())) / 2), r.y, shown,
                          look);
            }
            break;
        }
        // Draw has painted these before the other controls; drawing them here would cover what
        // they enclose.
        case K::GroupBox:
        case K::Frame:
            break;
    }
}

}  // namespace zo::term
