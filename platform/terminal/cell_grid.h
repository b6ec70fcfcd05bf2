// What the terminal front end draws before it reaches the terminal: a grid of character cells with
// attributes. Every view draws here; only the curses screen copies it out. Drawing outside is clipped.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace zo::term {

enum class Colour : std::uint8_t { Default, Red, Green, Yellow, Blue, Cyan, Magenta };

namespace attr {
inline constexpr std::uint8_t kNone = 0, kBold = 1, kReverse = 2, kUnderline = 4, kDim = 8;
}

struct Cell {
    char32_t ch = U' ';
    std::uint8_t attrs = attr::kNone;
    Colour colour = Colour::Default;
};

struct Style {
    std::uint8_t attrs = attr::kNone;
    Colour colour = Colour::Default;
};

// Box-drawing and mark characters; the screen shows them as line graphics where it cannot show Unicode.
namespace glyph {
inline constexpr char32_t kHorizontal = U'\u2500', kVertical = U'\u2502', kTopLeft = U'\u250C',
                          kTopRight = U'\u2510', kBottomLeft = U'\u2514', kBottomRight = U'\u2518',
                          kTeeLeft = U'\u251C', kTeeRight = U'\u2524', kCheck = U'\u2713', kLamp = U'\u25CF',
                          kDown = U'\u25BC', kUp = U'\u25B2';
}

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    int Right() const { return x + width - 1; }
    int Bottom() const { return y + height - 1; }
};

class CellGrid {
  public:
    static constexpr int kNoLimit = std::numeric_limits<int>::max();

    CellGrid(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    const Cell& At(int x, int y) const { return cells_[static_cast<std::size_t>(y * width_ + x)]; }

    void Put(int x, int y, char32_t ch, Style style = {});
    // Text as code points, from x on, cut after maxWidth cells (none at all when it is 0 or less).
    // Returns the cells used.
    int Text(int x, int y, std::u32string_view text, Style style = {}, int maxWidth = kNoLimit);
    int Utf8(int x, int y, std::string_view utf8, Style style = {}, int maxWidth = kNoLimit);
    void Fill(const Rect& r, char32_t ch = U' ', Style style = {});
    // A single-line frame along the edge of r, with an optional title in its top edge.
    void Box(const Rect& r, Style style = {}, std::u32string_view title = {}, Style titleStyle = {});
    // Adds attributes to cells already drawn.
    void Mark(const Rect& r, std::uint8_t attrs);

    // A row as UTF-8, trailing blanks dropped: what a screen capture shows.
    std::string RowText(int y) const;

  private:
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    int width_, height_;
    std::vector<Cell> cells_;
};

// Text conversions the views need: the program's 8-bit Windows-1252 text, UTF-8 and code points.
std::u32string FromCp1252(std::string_view bytes);
std::u32string FromUtf8(std::string_view utf8);
std::string ToUtf8(std::u32string_view text);

}  // namespace zo::term
