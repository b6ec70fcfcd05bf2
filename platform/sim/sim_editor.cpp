/*
 * Holds a text as separate lines with a caret and edits it from key presses. KeyDown serves the
 * editing and caret keys, partly through the helpers, and turns other keys into characters with
 * the layout. Between calls there is at least one line, line_ names an existing one and column_
 * lies between 0 and its length; the helpers index without checks and rely on this.
 */
#include "platform/sim/sim_editor.h"

#include <algorithm>

#include "keys/virtual_keys.h"
#include "platform/sim/keyboard_layouts.h"
#include "services/types.h"

namespace zo::sim {

SimEditor::SimEditor() : lines_{std::string()} {}

std::string SimEditor::Text() const {
    std::string text;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // Breaks go between lines, so "a\n", held as "a" and an empty line, reads back unchanged.
        if (i != 0) text += '\n';
        text += lines_[i];
    }
    return text;
}

void SimEditor::SetText(const std::string& text) {
    lines_.assign(1, std::string());
    for (char c : text) {
        if (c == '\n') {
            lines_.emplace_back();
        } else {
            lines_.back() += c;
        }
    }
    line_ = static_cast<int>(lines_.size()) - 1;
    column_ = static_cast<int>(lines_.back().size());
}

void SimEditor::KeyDown(std::uint8_t key, Modifiers mods, const KeyboardLayoutTable& layout) {
    std::string& current = lines_[static_cast<std::size_t>(line_)];
    // These keys act whatever the modifiers, save that Control changes Backspace.
    switch (key) {
        case vk::kBack:
            if (mods.ctrl) {
                DeleteWordBefore();
            } else {
                Backspace();
            }
            return;
        case vk::kDelete:
            DeleteAt();
            return;
        case vk::kReturn:
            NewLine();
            return;
        case vk::kTab:
            Insert('\t');
            return;
        case vk::kLeft:
            if (column_ > 0) {
                --column_;
            } else if (line_ > 0) {
                --line_;
                column_ = static_cast<int>(lines_[static_cast<std::size_t>(line_)].size());
            }
            return;
        case vk::kRight:
            if (column_ < static_cast<int>(current.size())) {
                ++column_;
            } else if (line_ + 1 < static_cast<int>(lines_.size())) {
                ++line_;
                column_ = 0;
            }
            return;
        case vk::kUp:
            MoveVertically(-1);
            return;
        case vk::kDown:
            MoveVertically(1);
            return;
        case vk::kHome:
            column_ = 0;
            return;
        case vk::kEnd:
            column_ = static_cast<int>(current.size());
            return;
        default:
            break;
    }
    // Control+Space still types a space, as plain editors do.
    if (key == vk::kSpace && !mods.alt) {
        // Has to come before the shortcut test below, which would drop Control+Space.
        Insert(' ');
        return;
    }
    // Control or Alt with a character key is a shortcut; both together are AltGr.
    if (mods.ctrl != mods.alt) return;
    const int c = layout.CharacterOf(key, mods.shift, mods.ctrl, mods.alt);
    // Drops -1 (no character) and control codes. A code above 0x7F, such as 0xE4, is stored as one
    // byte, so it takes one column.
    if (c >= 0x20 && c != 0x7F) Insert(static_cast<char>(c));
}

void SimEditor::Insert(char c) {
    std::string& current = lines_[static_cast<std::size_t>(line_)];
    current.insert(static_cast<std::size_t>(column_), 1, c);
    ++column_;
}

void SimEditor::Backspace() {
    if (column_ > 0) {
        lines_[static_cast<std::size_t>(line_)].erase(static_cast<std::size_t>(column_ - 1), 1);
        --column_;
    } else if (line_ > 0) {
        // Copied because the erase destroys the line. Joining "cd" to "ab" gives "abcd" with the
        // caret at column 2, taken from the upper line's length before the append.
        const std::string rest = lines_[static_cast<std::size_t>(line_)];
        lines_.erase(lines_.begin() + line_);
        --line_;
        column_ = static_cast<int>(lines_[static_cast<std::size_t>(line_)].size());
        lines_[static_cast<std::size_t>(line_)] += rest;
    }
}

// Skips spaces to the left, then the word before them: "one two  " with the caret at 9 goes to 7,
// then 4, leaving "one ". Tabs count as part of a word. At column 0 it joins lines as Backspace
// does.
void SimEditor::DeleteWordBefore() {
    if (column_ == 0) {
        Backspace();
        return;
    }
    std::string& current = lines_[static_cast<std::size_t>(line_)];
    int start = column_;
    while (start > 0 && current[static_cast<std::size_t>(start - 1)] == ' ') --start;
    while (start > 0 && current[static_cast<std::size_t>(start - 1)] != ' ') --start;
    current.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(column_ - start));
    column_ = start;
}

void SimEditor::DeleteAt() {
    std::string& current = lines_[static_cast<std::size_t>(line_)];
    if (column_ < static_cast<int>(current.size())) {
        current.erase(static_cast<std::size_t>(column_), 1);
    } else if (line_ + 1 < static_cast<int>(lines_.size())) {
        current += lines_[static_cast<std::size_t>(line_ + 1)];
        lines_.erase(lines_.begin() + line_ + 1);
    }
}

void SimEditor::NewLine() {
    std::string& current = lines_[static_cast<std::size_t>(line_)];
    std::string rest = current.substr(static_cast<std::size_t>(column_));
    // Cut before the insert below, which can move the lines and leave current dangling.
    current.resize(static_cast<std::size_t>(column_));
    lines_.insert(lines_.begin() + line_ + 1, std::move(rest));
    ++line_;
    column_ = 0;
}

void SimEditor::MoveVertically(int delta) {
    const int target = line_ + delta;
    if (target < 0 || target >= static_cast<int>(lines_.size())) return;
    line_ = target;
    // The earlier column isn't remembered: going from column 10 through a line of 3 characters
    // leaves the caret at 3 on the next long line.
    column_ = std::min(column_, static_cast<int>(lines_[static_cast<std::size_t>(line_)].size()));
}

}  // namespace zo::sim
