// The terminal itself, through curses: opening and closing it, copying a cell grid onto it, and reading
// one key or mouse event at a time with a time limit. The only file of the front end that includes the
// curses header.
#pragma once

#include <optional>

#include "platform/terminal/cell_grid.h"
#include "platform/terminal/terminal_input.h"

namespace zo::term {

// Whether a key that follows an Escape at once is that key held with Alt, as terminals send Alt: a
// character or a special key is; a second Escape or a Control character is a key of its own.
bool TakesAltFromEscape(const TermKey& key);

class CursesScreen {
  public:
    CursesScreen() = default;
    ~CursesScreen() { Close(); }
    CursesScreen(const CursesScreen&) = delete;
    CursesScreen& operator=(const CursesScreen&) = delete;

    // Takes over the terminal on standard input and output. False, leaving it alone, when there is none.
    bool Open();
    // Gives the terminal back as it was. Safe to call twice.
    void Close();
    // Leaves the screen for a moment (the program may end without a word); the next Show comes back.
    void Suspend();
    bool IsOpen() const { return open_; }

    int Width() const;
    int Height() const;
    // Copies the grid onto the terminal and leaves the cursor at (x, y), or hides it when x < 0.
    void Show(const CellGrid& grid, int cursorX, int cursorY);
    void Beep();

    // Waits at most timeoutMs for a key or a mouse event of the left button (where the terminal reports
    // the mouse). Escape followed at once by a key is that key with Alt held, as terminals send Alt
    // (see TakesAltFromEscape).
    // nullopt on time-out, on a signal, on a mouse event of another kind, or when the terminal is gone
    // (see HungUp).
    std::optional<TermInput> Read(int timeoutMs);
    // True once the terminal has gone away (its reading end reports a hang-up).
    bool HungUp() const { return hungUp_; }

  private:
    std::optional<TermInput> ReadOne(int timeoutMs);
    void DefineModifiedKeys();

    bool open_ = false;
    bool suspended_ = false;
    bool utf8_ = false;
    bool colours_ = false;
    bool hungUp_ = false;
    int quickFailures_ = 0;
    void* screen_ = nullptr;
    std::optional<TermInput> pending_;  // read after an Escape that it does not belong to
};

}  // namespace zo::term
