// The main screen of the terminal front end: the frame's caption with its icon and the keyboard layout,
// the menu bar, the client strip (three lamps, the last key, the typed word) and the simulated editor
// with its caret, and a line of hints and notices at the foot.
#pragma once

#include <string>
#include <string_view>

#include "platform/terminal/cell_grid.h"
#include "platform/terminal/menu_view.h"
#include "ui/window.h"

namespace zo::ui {
class FrameWindow;
}
namespace zo::sim {
class SimEditor;
}

namespace zo::term {

inline constexpr int kMinWidth = 64, kMinHeight = 12;
inline constexpr int kMenuBarRow = 1;  // the row of the menu bar, under the caption

// What the client paints, caught as the strip shows it: two text lines and the state icon's name.
class StripCanvas : public ui::PaintContext {
  public:
    void PaintText(int x, int y, const std::string& text) override;
    void DrawIcon(int x, int y, const std::string& iconName) override;

    // A text line (0 or 1) as cells, Windows-1252 turned into code points.
    const std::u32string& Line(int line) const { return lines_[line == 0 ? 0 : 1]; }
    const std::string& IconName() const { return icon_; }

  private:
    std::u32string lines_[2];
    std::string icon_;
};

// An editor line (Windows-1252) as the screen shows it, tabs taken to the next stop of four. Both cost what
// is shown and the line's tabs, not its length: a runaway playback makes lines of a million characters.
// The cell where the byte at byteColumn stands (the line's end when -1 or past it).
int CellOfByte(std::string_view line, int byteColumn);
// The cells firstCell to firstCell + width of the line; shorter where the line ends.
std::u32string VisibleCells(std::string_view line, int firstCell, int width);

// The digits of a state icon name "STxyz", or an empty string when the name is not one.
std::string StateDigits(std::string_view iconName);

// The foot line: what the front end says there now (UTF-8), and whether it is an error or a notice that
// must stand out.
struct FootLine {
    std::string text;
    bool stands = false;  // a notice: bold
    bool alert = false;   // an error: bold red
};

class MainScreen {
  public:
    // Draws everything but the dialogs and the menu's pop-up (DrawMenuPopup goes on top of the dialogs).
    // frame may be null (not yet shown, or gone). Under the strip stand the frame's chrome: the current
    // definition file, the macro the play hotkey plays, the status text, and the hint and notices while
    // there are any. The caret is where the terminal's cursor should stand while nothing modal is open:
    // caretX, caretY (-1 when hidden).
    void Draw(CellGrid& grid, ui::FrameWindow* frame, const MenuView& menu, const sim::SimEditor& editor,
              std::string_view layoutName, const FootLine& foot, int& caretX, int& caretY);
    static void DrawMenuPopup(CellGrid& grid, ui::FrameWindow* frame, const MenuView& menu);

    // The notice on a terminal below the smallest size the screen needs.
    static void DrawTooSmall(CellGrid& grid);

  private:
    void DrawStrip(CellGrid& grid, ui::FrameWindow* frame, const Rect& box);
    // The rows under the strip; returns how many it used.
    static int DrawChrome(CellGrid& grid, const ui::FrameWindow& frame, int y);
    void DrawEditor(CellGrid& grid, const sim::SimEditor& editor, const Rect& box,
                    std::string_view layoutName, int& caretX, int& caretY);

    int editorTop_ = 0, editorLeft_ = 0;
};

}  // namespace zo::term
