// Editing one line of 8-bit text in a terminal cell row: caret, scrolling, and the whole text selected
// when the field is entered (typing then replaces it), as single-line edit fields behave.
#pragma once

#include <string>

#include "platform/terminal/cell_grid.h"
#include "platform/terminal/terminal_keys.h"

namespace zo::term {

class LineEdit {
  public:
    // The field is entered: the caret goes to the end and the whole text is selected.
    void Enter(const std::string& text);

    // Applies an editing key to text (Windows-1252 bytes), keeping at most limit bytes when limit > 0.
    // Returns whether the key was an editing key; changed tells whether text changed. A character the
    // 8-bit character set has no code for is refused (rejected set).
    bool HandleKey(const TermKey& key, std::string& text, int limit, bool readOnly, bool& changed,
                   bool& rejected);

    // A click on the field drawn last, column cells from its left edge: the caret goes there (at most to
    // the end of text) and nothing stays selected.
    void Click(int column, const std::string& text);

    // Draws text into the row r (one line) and gives the cell of the caret.
    void Draw(CellGrid& grid, const Rect& r, const std::string& text, bool focused, int& caretX, int& caretY);

  private:
    int caret_ = 0;
    int scroll_ = 0;
    bool allSelected_ = false;
};

}  // namespace zo::term
