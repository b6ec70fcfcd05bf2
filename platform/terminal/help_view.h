// The help viewer of the terminal front end: the user manual (Markdown, UTF-8) shown over the main screen
// and scrolled with the keyboard. It stands for the desktop's help program: the Help command opens it at
// the start of the manual, and it closes when the user leaves it or the program tells it that it is done.
#pragma once

#include <string>
#include <vector>

#include "platform/terminal/cell_grid.h"
#include "platform/terminal/terminal_keys.h"

namespace zo::term {

class HelpView {
  public:
    // Reads the manual at path; a manual that cannot be read is shown as a page that says so.
    explicit HelpView(const std::string& path);

    // Over the whole grid but the foot line; headings in bold, paragraphs filled to the grid's width.
    void Draw(CellGrid& grid);

    enum class Outcome { Used, Close, NotMine };
    // Up, Down, Page Up, Page Down, Space, Home, End scroll; Escape and q close. Function keys are not
    // the viewer's: the front end gives them to the keyboard.
    Outcome HandleKey(const TermKey& key);

    const std::string& Path() const { return path_; }
    int Top() const { return top_; }

  private:
    struct Line {
        std::u32string text;
        bool heading = false;
        std::size_t hang = 0;  // where the rows a wrap adds begin
    };
    std::vector<Line> Wrapped(int width) const;

    std::string path_;
    std::vector<Line> source_;
    int top_ = 0;
    int page_ = 1;     // rows shown by the last Draw
    int lastTop_ = 0;  // the largest top the last Draw allowed
};

}  // namespace zo::term
