/*
 * Turns a style number and a text into a box with buttons, and turns keys or clicks into the id of
 * the chosen button. The constructor splits the text into lines and picks the buttons, Draw wraps
 * and places everything for the current grid size, and Click tests against the rectangles that the
 * last Draw stored. An answer of 0 means the box stays open; closing it is left to the caller.
 */
#include "platform/terminal/message_box_view.h"

#include <algorithm>

#include "services/types.h"

namespace zo::term {
namespace {

// The ids are those of the Windows message box. None is 0, which HandleKey and Click use for no
// answer.
constexpr int kOk = 1, kCancel = 2, kAbort = 3, kRetry = 4, kIgnore = 5, kYes = 6, kNo = 7;

// The low four bits choose the set, and any value not listed gets a lone OK. The list is thus
// never empty, which the remainders in HandleKey and the front() calls depend on. Within a set the
// first letters differ, so a typed letter fits one button at most.
std::vector<MessageBoxView::Button> ButtonsOf(unsigned style) {
    switch (style & 0x0F) {
        case 1:
            return {{U"OK", kOk}, {U"Cancel", kCancel}};
        case 2:
            return {{U"Abort", kAbort}, {U"Retry", kRetry}, {U"Ignore", kIgnore}};
        case 3:
            return {{U"Yes", kYes}, {U"No", kNo}, {U"Cancel", kCancel}};
        case 4:
            return {{U"Yes", kYes}, {U"No", kNo}};
        case 5:
            return {{U"Retry", kRetry}, {U"Cancel", kCancel}};
        default:
            return {{U"OK", kOk}};
    }
}

char32_t Upper(char32_t c) {
    return (c >= U'a' && c <= U'z') ? c - 0x20 : c;
}

}  // namespace

// The UTF-8 flag applies to the text alone; the caption is read as Windows-1252 either way. The
// flag is masked off before the button set is chosen.
MessageBoxView::MessageBoxView(const std::string& text, const std::string& caption, unsigned style)
    : caption_(FromCp1252(caption)), buttons_(ButtonsOf(style & ~kMessageBoxUtf8Text)), icon_(style & 0xF0) {
    // The loop appends to lines_.back(), so one line must exist first; an empty text ends up as
    // one empty line.
    lines_.emplace_back();
    const std::u32string all = (style & kMessageBoxUtf8Text) != 0 ? FromUtf8(text) : FromCp1252(text);
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Skips the CR of a CR LF pair so that the LF alone breaks the line; a CR on its own still
        // breaks it below.
        if (all[i] == U'\r' && i + 1 < all.size() && all[i + 1] == U'\n') continue;
        if (all[i] == U'\n' || all[i] == U'\r') {
            lines_.emplace_back();
        } else {
            lines_.back() += all[i] == U'\t' ? U' ' : all[i];
        }
    }
    // Bits 8 to 11 hold the default button, counted from 0: style 0x104 gives Yes and No with No
    // highlighted. A number past the last button is clamped to the last.
    const int defaultButton = static_cast<int>((style >> 8) & 0x0F);
    highlighted_ = std::clamp(defaultButton, 0, static_cast<int>(buttons_.size()) - 1);
}

int MessageBoxView::Dismissal() const {
    // Looping over the ids first makes Cancel win over No wherever they stand in the row. Abort,
    // Retry, Ignore has neither and gives Abort.
    for (const int wanted : {kCancel, kNo}) {
        for (const Button& b : buttons_) {
            if (b.id == wanted) return b.id;
        }
    }
    return buttons_.front().id;
}

int MessageBoxView::HandleKey(const TermKey& key) {
    const int count = static_cast<int>(buttons_.size());
    switch (key.code) {
        case KeyCode::Left:
            highlighted_ = (highlighted_ + count - 1) % count;
            return 0;
        case KeyCode::Right:
            highlighted_ = (highlighted_ + 1) % count;
            return 0;
        case KeyCode::Tab:
            // Shift adds count - 1, which is one step back without a negative remainder.
            highlighted_ = (highlighted_ + (key.shift ? count - 1 : 1)) % count;
            return 0;
        case KeyCode::Enter:
            return buttons_[static_cast<std::size_t>(highlighted_)].id;
        case KeyCode::Escape:
            for (const Button& b : buttons_) {
                if (b.id == kCancel) return kCancel;
            }
            // Yes/No and Abort/Retry/Ignore have no Cancel, so Escape leaves them open, although
            // Dismissal would still find an answer.
            return count == 1 && buttons_.front().id == kOk ? kOk : 0;
        case KeyCode::Char:
            if (key.ch == U' ' && !key.ctrl) return buttons_[static_cast<std::size_t>(highlighted_)].id;
            for (const Button& b : buttons_) {
                if (Upper(key.ch) == b.label[0]) return b.id;
            }
            return 0;
        default:
            return 0;
    }
}

int MessageBoxView::Click(int x, int y) const {
    // Before the first Draw there are no rectangles, so every click gives 0.
    for (std::size_t i = 0; i < buttonCells_.size() && i < buttons_.size(); ++i) {
        const Rect& r = buttonCells_[i];
        if (x >= r.x && x <= r.Right() && y >= r.y && y <= r.Bottom()) return buttons_[i].id;
    }
    return 0;
}

void MessageBoxView::Draw(CellGrid& grid) {
    // Three characters of mark and a blank after them.
    const int iconCells = icon_ != 0 ? 4 : 0;
    int textWidth = 0;
    for (const auto& line : lines_) textWidth = std::max(textWidth, static_cast<int>(line.size()));
    int buttonsWidth = 0;
    for (const Button& b : buttons_)
        buttonsWidth += static_cast<int>(std::u32string_view(b.label).size()) + 6;
    const int maxInner = std::max(10, grid.Width() - 4);
    // Long lines are broken where they must be; the box never leaves the terminal sideways.
    std::vector<std::u32string> shown;
    // A text 100 wide with an icon on an 80-column grid has maxInner 76 and wraps at 68, giving
    // pieces of 68 and 32. The floor of 8 also keeps the loop below advancing when the text is
    // empty.
    const int wrap = std::max(8, std::min(textWidth, maxInner - iconCells - 4));
    for (const auto& line : lines_) {
        // The inner loop yields nothing for an empty line, so the blank row is added here.
        if (line.empty()) shown.emplace_back();
        for (std::size_t at = 0; at < line.size(); at += static_cast<std::size_t>(wrap)) {
            shown.push_back(line.substr(at, static_cast<std::size_t>(wrap)));
        }
    }
    const int inner = std::min(
        maxInner, std::max({wrap + iconCells + 4, buttonsWidth + 2, static_cast<int>(caption_.size()) + 4}));
    // Five rows besides the text: two of frame, a blank above and below the text, and the button
    // row.
    const int height = static_cast<int>(shown.size()) + 5;
    const Rect box{std::max(0, (grid.Width() - inner - 2) / 2), std::max(0, (grid.Height() - height) / 2),
                   inner + 2, height};
    grid.Fill(box);
    grid.Box(box, {attr::kBold}, caption_, {attr::kBold | attr::kReverse});
    if (icon_ != 0) {
        const char32_t* mark = icon_ == 0x10   ? U"(X)"
                               : icon_ == 0x20 ? U"(?)"
                               : icon_ == 0x30 ? U"(!)"
                                               : U"(i)";
        const Colour colour = icon_ == 0x10 ? Colour::Red : icon_ == 0x30 ? Colour::Yellow : Colour::Blue;
        grid.Text(box.x + 2, box.y + 2, mark, {attr::kBold, colour});
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        grid.Text(box.x + 2 + iconCells, box.y + 2 + static_cast<int>(i), shown[i], {},
                  inner - iconCells - 2);
    }
    int x = box.x + 1 + std::max(0, (inner - buttonsWidth) / 2);
    const int y = box.Bottom() - 1;
    // Rebuilt on each Draw, in the order of buttons_, because Click pairs the two lists by index.
    buttonCells_.clear();
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const std::u32string label = U"[ " + std::u32string(buttons_[i].label) + U" ]";
        const bool lit = static_cast<int>(i) == highlighted_;
        const int used = grid.Text(
            x, y, label, {static_cast<std::uint8_t>(lit ? attr::kReverse | attr::kBold : attr::kNone)});
        buttonCells_.push_back({x, y, used, 1});
        x += static_cast<int>(label.size()) + 2;
    }
}

}  // namespace zo::term
