// The focused application of the simulated desktop: a plain text editor with lines and a caret.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zo::sim {

class KeyboardLayoutTable;

struct Modifiers {
    bool shift = false, ctrl = false, alt = false;
};

class SimEditor {
  public:
    SimEditor();

    // A key press (or auto-repeat) as the editor sees it. Releases do nothing in an editor.
    void KeyDown(std::uint8_t vk, Modifiers mods, const KeyboardLayoutTable& layout);

    const std::vector<std::string>& Lines() const { return lines_; }
    // The lines joined with "\n".
    std::string Text() const;
    int CaretLine() const { return line_; }
    int CaretColumn() const { return column_; }
    void SetText(const std::string& text);

  private:
    void Insert(char c);
    void Backspace();
    void DeleteWordBefore();
    void DeleteAt();
    void NewLine();
    void MoveVertically(int delta);

    std::vector<std::string> lines_;
    int line_ = 0;
    int column_ = 0;
};

}  // namespace zo::sim
