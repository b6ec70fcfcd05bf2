/*
 * Edits a string that the caller owns and passes to each call; only the caret, the scroll offset
 * and the selection flag live here. Caret and scroll are byte positions, which serve as cells too
 * because Windows-1252 has one byte per character. HandleKey moves the caret without regard to the
 * field's width, Draw then scrolls until it is visible, and Click relies on the scroll offset that
 * Draw left.
 */
#include "platform/terminal/line_edit.h"

#include <algorithm>

#include "base/text_encoding.h"

namespace zo::term {

void LineEdit::Enter(const std::string& text) {
    caret_ = static_cast<int>(text.size());
    allSelected_ = !text.empty();
}

bool LineEdit::HandleKey(const TermKey& key, std::string& text, int limit, bool readOnly, bool& changed,
                         bool& rejected) {
    changed = rejected = false;
    // The caller may have shortened the text since the last call; an old caret would make erase or
    // insert run past its end.
    caret_ = std::clamp(caret_, 0, static_cast<int>(text.size()));
    const auto at = static_cast<std::size_t>(caret_);
    switch (key.code) {
        case KeyCode::Left:
            allSelected_ = false;
            caret_ = std::max(0, caret_ - 1);
            return true;
        case KeyCode::Right:
            allSelected_ = false;
            caret_ = std::min(static_cast<int>(text.size()), caret_ + 1);
            return true;
        case KeyCode::Home:
            allSelected_ = false;
            caret_ = 0;
            return true;
        case KeyCode::End:
            allSelected_ = false;
            caret_ = static_cast<int>(text.size());
            return true;
        case KeyCode::Backspace:
        case KeyCode::Delete:
            // A read-only field still takes the key, so the caller does not use it for something
            // else.
            if (readOnly) return true;
            if (allSelected_) {
                text.clear();
                caret_ = 0;
            } else if (key.code == KeyCode::Backspace && caret_ > 0) {
                text.erase(at - 1, 1);
                --caret_;
            } else if (key.code == KeyCode::Delete && at < text.size()) {
                text.erase(at, 1);
            } else {
                return true;
            }
            allSelected_ = false;
            changed = true;
            return true;
        case KeyCode::Char: {
            if (key.ctrl || key.alt) return false;
            if (readOnly) return true;
            const int code = text::Cp1252OfCodePoint(key.ch);
            // Tested before the selection is cleared, so a character that cannot be stored does
            // not cost the user the selected text.
            if (code < 0x20 || code > 0xFF) {
                rejected = true;
                return true;
            }
            if (allSelected_) {
                text.clear();
                caret_ = 0;
                allSelected_ = false;
            }
            // Tested after the clearing, so a full field can be typed over: with limit 8 and 8
            // selected bytes the size is 0 here. A refusal therefore never follows a clearing.
            if (limit > 0 && static_cast<int>(text.size()) >= limit) {
                rejected = true;
                return true;
            }
            text.insert(static_cast<std::size_t>(caret_), 1, static_cast<char>(code));
            ++caret_;
            changed = true;
            return true;
        }
        default:
            return false;
    }
}

void LineEdit::Click(int column, const std::string& text) {
    allSelected_ = false;
    // With scroll_ 5 a click in column 3 means byte 8; in a text of 6 bytes the caret stops at 6.
    caret_ = std::clamp(scroll_ + std::max(0, column), 0, static_cast<int>(text.size()));
}

void LineEdit::Draw(CellGrid& grid, const Rect& r, const std::string& text, bool focused, int& caretX,
                    int& caretY) {
    caret_ = std::clamp(caret_, 0, static_cast<int>(text.size()));
    const int width = std::max(1, r.width);
    if (caret_ < scroll_) scroll_ = caret_;
    // The caret may stand one past the last character and needs a cell there. With width 10 and
    // caret 10 the scroll becomes 1, and the caret is in the last cell.
    if (caret_ >= scroll_ + width) scroll_ = caret_ - width + 1;
    scroll_ = std::clamp(scroll_, 0, std::max(0, static_cast<int>(text.size())));
    const std::u32string shown = FromCp1252(text);
    grid.Fill({r.x, r.y, width, 1}, U' ', {attr::kUnderline});
    const std::u32string_view visible =
        std::u32string_view(shown).substr(std::min(shown.size(), static_cast<std::size_t>(scroll_)));
    const std::uint8_t textAttrs =
        attr::kUnderline | (focused && allSelected_ ? attr::kReverse : attr::kNone);
    grid.Text(r.x, r.y, visible, {textAttrs}, width);
    // Without the focus the outputs stay untouched, so several fields can be drawn with the same
    // pair of variables.
    if (focused) {
        caretX = r.x + caret_ - scroll_;
        caretY = r.y;
    }
}

}  // namespace zo::term
