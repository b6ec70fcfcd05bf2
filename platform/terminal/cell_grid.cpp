/*
 * Stores styled characters in a row-major array of cells and converts between the encodings that
 * views draw from. Text, Fill and Box all write through Put, so its clipping and its handling of
 * control characters hold for them too. Mark changes cells directly and keeps their character and
 * colour.
 */
#include "platform/terminal/cell_grid.h"

#include <algorithm>

#include "base/text_encoding.h"

namespace zo::term {

// Negative sizes become 0 before they are multiplied, which gives an empty grid where Inside is
// false everywhere. cells_ is sized from width_ and height_, so those two must stay declared
// before it.
CellGrid::CellGrid(int width, int height)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      cells_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {}

void CellGrid::Put(int x, int y, char32_t ch, Style style) {
    if (!Inside(x, y)) return;
    // Control characters would move the terminal's cursor: they show as a middle dot.
    if (ch < 0x20 || ch == 0x7F || (ch >= 0x80 && ch < 0xA0)) ch = U'\u00B7';
    cells_[static_cast<std::size_t>(y * width_ + x)] = {ch, style.attrs, style.colour};
}

// One code point takes one cell. The count includes characters that Put clipped away outside the
// grid.
int CellGrid::Text(int x, int y, std::u32string_view text, Style style, int maxWidth) {
    int used = 0;
    for (char32_t ch : text) {
        if (used >= maxWidth) break;
        Put(x + used, y, ch, style);
        ++used;
    }
    return used;
}

int CellGrid::Utf8(int x, int y, std::string_view utf8, Style style, int maxWidth) {
    return Text(x, y, FromUtf8(utf8), style, maxWidth);
}

void CellGrid::Fill(const Rect& r, char32_t ch, Style style) {
    for (int row = r.y; row < r.y + r.height; ++row) {
        for (int col = r.x; col < r.x + r.width; ++col) Put(col, row, ch, style);
    }
}

void CellGrid::Box(const Rect& r, Style style, std::u32string_view title, Style titleStyle) {
    if (r.width < 2 || r.height < 2) return;
    for (int col = r.x + 1; col < r.Right(); ++col) {
        Put(col, r.y, glyph::kHorizontal, style);
        Put(col, r.Bottom(), glyph::kHorizontal, style);
    }
    for (int row = r.y + 1; row < r.Bottom(); ++row) {
        Put(r.x, row, glyph::kVertical, style);
        Put(r.Right(), row, glyph::kVertical, style);
    }
    Put(r.x, r.y, glyph::kTopLeft, style);
    Put(r.Right(), r.y, glyph::kTopRight, style);
    Put(r.x, r.Bottom(), glyph::kBottomLeft, style);
    Put(r.Right(), r.Bottom(), glyph::kBottomRight, style);
    if (!title.empty() && r.width > 4) {
        std::u32string shown = U" ";
        // In a frame 10 wide the title keeps at most 6 characters; with its two blanks it fills
        // the 8 cells between the corners.
        shown += title.substr(0, static_cast<std::size_t>(r.width - 4));
        shown += U" ";
        Text(r.x + 1, r.y, shown, titleStyle);
    }
}

void CellGrid::Mark(const Rect& r, std::uint8_t attrs) {
    for (int row = r.y; row < r.y + r.height; ++row) {
        for (int col = r.x; col < r.x + r.width; ++col) {
            if (Inside(col, row)) cells_[static_cast<std::size_t>(row * width_ + col)].attrs |= attrs;
        }
    }
}

std::string CellGrid::RowText(int y) const {
    if (y < 0 || y >= height_) return {};
    std::u32string row;
    for (int x = 0; x < width_; ++x) row += At(x, y).ch;
    // For a row of blanks the search gives npos, and npos + 1 wraps to 0, so the whole row is
    // erased.
    row.erase(row.find_last_not_of(U' ') + 1);
    return ToUtf8(row);
}

std::u32string FromCp1252(std::string_view bytes) {
    return FromUtf8(text::Cp1252ToUtf8(bytes));
}

std::u32string FromUtf8(std::string_view utf8) {
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        std::size_t length = 1;
        // A byte that does not decode becomes one U+FFFD, and a length of 1 keeps the loop moving
        // on.
        if (!text::DecodeUtf8(utf8, i, cp, length)) {
            cp = U'\uFFFD';
            length = 1;
        }
        out += cp;
        i += length;
    }
    return out;
}

std::string ToUtf8(std::u32string_view characters) {
    std::string out;
    for (char32_t cp : characters) text::AppendUtf8(out, cp);
    return out;
}

}  // namespace zo::term
