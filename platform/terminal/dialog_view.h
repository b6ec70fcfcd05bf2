// A modal dialog of the window layer shown in the terminal from its template: one cell is 4 dialog units
// wide and 8 high. Tab and Shift+Tab move the focus through the controls, Enter presses the default
// button (or the focused one), Escape cancels, arrows work lists and combo boxes, Space toggles check
// boxes and opens a combo box's list. A click presses a button, toggles a check box, focuses an edit,
// selects a list item, opens (or chooses from) a combo box's list. What the user does goes to the dialog's
// controls and handlers.
#pragma once

#include <map>
#include <vector>

#include "platform/terminal/cell_grid.h"
#include "platform/terminal/line_edit.h"
#include "platform/terminal/terminal_keys.h"
#include "resources/resource_types.h"

namespace zo::ui {
class Control;
class Dialog;
}  // namespace zo::ui

namespace zo::term {

// The cells a control of a template covers, relative to the dialog's client area.
Rect CellsOf(const res::ControlTemplate& control);
// The cells of the dialog's client area (without its frame).
Rect ClientCellsOf(const res::DialogTemplate& dialog);

class DialogView {
  public:
    explicit DialogView(ui::Dialog& dialog);

    ui::Dialog& dialog() const { return dialog_; }

    // Draws the dialog over the grid, centred, or moved to keep the focused control in sight when the grid
    // is smaller; gives the cell where the terminal's cursor belongs (-1 when hidden).
    void Draw(CellGrid& grid, int& cursorX, int& cursorY);

    // A key for the dialog. False for keys the dialog does not take (function keys), which the front end
    // gives to the simulated keyboard. rejected is set when the key could not be taken (a full field).
    bool HandleKey(const TermKey& key, bool& rejected);

    // A click at cell (x, y) of the grid drawn last. False when it hit nothing the dialog acts on. The
    // dialog's handlers may run (and open boxes) before this returns.
    bool Click(int x, int y);

    // The focused control, or nullptr.
    ui::Control* Focused() const;

  private:
    // Puts the focus where the dialog asked for it, once.
    void TakeFocusRequest();
    void MoveFocus(int delta);
    void FocusOn(int index);
    bool ListKey(ui::Control& control, const TermKey& key);
    bool DropDownKey(ui::Control& control, const TermKey& key);
    // Escape, Tab and Enter act on the dialog whatever has the focus; false for any other key.
    bool DialogKey(const TermKey& key, const ui::Control* control);
    void EditKey(ui::Control& control, const TermKey& key, bool& rejected);
    void ScrollKey(ui::Control& control, const TermKey& key);
    void ArrowMovesFocus(const TermKey& key);
    void Select(ui::Control& control, int index);
    void Press(int id);
    void DrawControl(CellGrid& grid, const ui::Control& control, const Rect& r, int clientRight, bool focused,
                     int& cursorX, int& cursorY);
    void DrawList(CellGrid& grid, const ui::Control& control, const Rect& inner, int selected, bool focused);
    void DrawText(CellGrid& grid, const ui::Control& control, const Rect& r, bool focused);
    int& TopOf(const ui::Control& control) { return tops_[&control]; }
    int IndexOf(const ui::Control& control) const;
    void ClickOn(ui::Control& control, const Rect& r, int x, int y);

    // Where the last Draw put each control a click can reach, in drawing order.
    struct Placed {
        ui::Control* control;
        Rect cells;
    };

    ui::Dialog& dialog_;
    std::vector<ui::Control*> focusable_;
    int focus_ = -1;
    std::map<const ui::Control*, LineEdit> edits_;
    std::map<const ui::Control*, int> tops_;
    std::map<const ui::Control*, int> lefts_;
    bool dropped_ = false;  // the focused combo box's list is open
    int dropIndex_ = -1;
    std::vector<Placed> placed_;
    Rect dropRows_;  // the rows of the open combo box list, as drawn last
};

}  // namespace zo::term
