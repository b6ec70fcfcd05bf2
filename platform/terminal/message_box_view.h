// A message box of the desktop shown in the terminal: caption, icon, text and the buttons its style asks
// for. Left, Right and Tab move among the buttons, Enter takes the highlighted one, a button's first
// letter takes that one, Escape takes Cancel (or OK when it is the only button), a click takes the button
// it lands on.
#pragma once

#include <string>
#include <vector>

#include "platform/terminal/cell_grid.h"
#include "platform/terminal/terminal_keys.h"

namespace zo::term {

class MessageBoxView {
  public:
    // text and caption in Windows-1252.
    MessageBoxView(const std::string& text, const std::string& caption, unsigned style);

    void Draw(CellGrid& grid);
    // The id of the button the key answers with, or 0 when it answers none.
    int HandleKey(const TermKey& key);
    // The id of the button drawn last at cell (x, y), or 0.
    int Click(int x, int y) const;
    // The answer when the box must go without the user: Cancel, else No, else the first button.
    int Dismissal() const;

    struct Button {
        const char32_t* label;
        int id;
    };
    const std::vector<Button>& Buttons() const { return buttons_; }

  private:
    std::u32string caption_;
    std::vector<std::u32string> lines_;
    std::vector<Button> buttons_;
    unsigned icon_;
    int highlighted_ = 0;
    std::vector<Rect> buttonCells_;  // where the last Draw put each button
};

}  // namespace zo::term
