// The file-open and file-save dialogs shown in the terminal over a FileDialogRequest: the folder, a name
// field, the folder's files (and its sub-folders, to walk into), the type filter, OK and Cancel.
// Tab moves the focus; choosing a file puts its name in the field; Enter answers; Escape cancels; Space
// (or Alt+Down) opens the type's list. A click works the control it lands on; a click on the entry that is
// already chosen takes it, as Space does.
#pragma once

#include <string>
#include <vector>

#include "platform/terminal/cell_grid.h"
#include "platform/terminal/line_edit.h"
#include "platform/terminal/terminal_keys.h"

namespace zo::ui {
class FileDialogRequest;
}

namespace zo::term {

class FileDialogView {
  public:
    explicit FileDialogView(ui::FileDialogRequest& request);

    ui::FileDialogRequest& request() const { return request_; }
    void Draw(CellGrid& grid, int& cursorX, int& cursorY);
    // False for keys the dialog does not take (function keys). The request may open message boxes
    // (the checks of its flags) before this returns.
    bool HandleKey(const TermKey& key, bool& rejected);
    // A click at cell (x, y) of the grid drawn last. False when it hit nothing the dialog acts on. The
    // request may open message boxes before this returns.
    bool Click(int x, int y);

  private:
    enum Focus { kName, kList, kType, kOk, kCancel, kFocusCount };
    struct Entry {
        std::string shown, answer;  // Windows-1252
        bool folder;
    };
    void Refresh();
    void Answer(const std::string& answer);
    void SelectEntry(int index);
    void ChooseType(int index);
    bool TypeListKey(const TermKey& key);

    ui::FileDialogRequest& request_;
    std::vector<Entry> entries_;
    int selected_ = -1;
    int top_ = 0;
    int focus_ = kName;
    std::string name_;
    LineEdit nameEdit_;
    int listRows_ = 8;
    bool typeDropped_ = false;  // the type's list is open
    int typeIndex_ = 0;         // the highlighted type in it
    // Where the last Draw put what a click reaches.
    Rect nameCells_, listCells_, typeCells_, typeListCells_, okCells_, cancelCells_;
};

}  // namespace zo::term
