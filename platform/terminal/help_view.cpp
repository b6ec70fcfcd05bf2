/*
 * Turns a Markdown manual into rows of terminal cells and scrolls them. The constructor reads the
 * file once into source_, whose entries know nothing of a screen width. Draw has Wrapped break
 * them to the current grid width, so a resized terminal gets a new layout, and then stores the
 * page size and the largest top row. HandleKey moves top_ within those stored limits, so keys
 * cannot scroll before the first Draw: until then the largest top is 0.
 */
#include "platform/terminal/help_view.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace zo::term {
namespace {

constexpr HelpView::Outcome Used() {
    return HelpView::Outcome::Used;
}

// Code ticks are Markdown's, not the reader's; tabs take one cell.
std::u32string Plain(const std::string& utf8) {
    std::u32string text = FromUtf8(utf8);
    std::u32string out;
    for (char32_t c : text) {
        if (c == U'`') continue;
        out += c == U'\t' ? U' ' : c;
    }
    return out;
}

// The width of the list marker a line starts with ("- ", "* ", "12. "); 0 for none.
std::size_t ListMarkerWidth(const std::string& text) {
    if (text.starts_with("- ") || text.starts_with("* ")) return 2;
    // A text of digits alone gives npos, which compare would answer with an exception; cut to the
    // size, it compares an empty rest and yields 0. "12. Save" has 2 digits followed by ". ", so
    // the width is 4.
    const std::size_t digits = std::min(text.find_first_not_of("0123456789"), text.size());
    return digits > 0 && text.compare(digits, 2, ". ") == 0 ? digits + 2 : 0;
}

}  // namespace

HelpView::HelpView(const std::string& path) : path_(path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        source_.push_back({FromUtf8("The manual cannot be read:"), true});
        source_.push_back({FromUtf8(path), false});
        source_.push_back(
            {FromUtf8("It belongs beside the program (zo_keys.md); a build lays it down there."), false});
        return;
    }
    // A paragraph's lines are one line, refilled to the viewer's width: the manual's own line ends are
    // Markdown's soft breaks. Headings, list items, table rows and code lines keep lines of their own.
    std::string line;
    bool joinable = false;  // the last line was paragraph text that a next line continues
    bool code = false;      // within a code block: lines indented by four spaces, not continuing text
    bool fenced = false;    // within a code block between two lines of ```
    while (std::getline(in, line)) {
        // The file is read in binary, so a CRLF ending leaves its '\r' here; kept, it would make
        // an empty line look like paragraph text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (fenced || line.starts_with("```")) {
            // The fence line is shown too, without its ticks: "```" becomes an empty row and
            // "```cpp" becomes "cpp".
            if (line.starts_with("```")) fenced = !fenced;
            source_.push_back({Plain(line), false});
            joinable = false;
            code = false;
            continue;
        }
        const std::size_t marks = line.find_first_not_of('#');
        // A line of spaces alone gets indent == size and counts as blank below. The later branches
        // may therefore read line[0].
        const std::size_t indent = std::min(line.find_first_not_of(' '), line.size());
        if (indent == line.size()) {
            source_.push_back({});
            joinable = false;
            code = false;
        } else if (line[0] == '#' && marks != std::string::npos && line[marks] == ' ') {
            source_.push_back({Plain(line.substr(marks + 1)), true});
            joinable = false;
        } else if (code = indent >= 4 && (code || !joinable); code) {
            // Four spaces mean code only where no paragraph or list item is open; after such text
            // the same line is a continuation and is joined below.
            source_.push_back({Plain(line), false});
            joinable = false;
        } else if (const std::size_t hang = ListMarkerWidth(line.substr(indent));
                   hang > 0 || line[0] == '|') {
            // For "  - item" the indent is 2 and the marker 2, so wrapped rows begin at cell 4,
            // under the word.
            source_.push_back({Plain(line), false, indent + hang});
            // A list item can go on in the next line, a table row cannot.
            joinable = line[0] != '|';
        } else if (joinable) {
            source_.back().text += U' ' + Plain(line.substr(indent));
        } else {
            source_.push_back({Plain(line), false, indent});
            joinable = true;
        }
    }
}

std::vector<HelpView::Line> HelpView::Wrapped(int width) const {
    std::vector<Line> out;
    const auto w = static_cast<std::size_t>(std::max(1, width));
    for (const Line& line : source_) {
        if (line.text.size() <= w) {
            out.push_back(line);
            continue;
        }
        // Wrapped at the last space that fits, else cut; the continuation stands under the text of a list
        // item, else at the line's indent.
        const std::size_t indent = std::min(std::max(line.hang, line.text.find_first_not_of(U' ')), w / 2);
        std::u32string rest = line.text;
        bool first = true;
        while (!rest.empty()) {
            const std::size_t room = first ? w : w - indent;
            if (rest.size() <= room) {
                out.push_back({(first ? U"" : std::u32string(indent, U' ')) + rest, line.heading});
                break;
            }
            // The search includes position room itself: a space just past the row lets a word that
            // fills the row exactly stay whole. A space at 0 would give an empty row, so the text
            // is cut at room instead. The cut is thus at least 1 and the loop ends.
            std::size_t cut = rest.rfind(U' ', room);
            if (cut == std::u32string::npos || cut == 0) cut = room;
            out.push_back({(first ? U"" : std::u32string(indent, U' ')) + rest.substr(0, cut), line.heading});
            rest = rest.substr(cut);
            // The spaces at the break are dropped, or they would add to the indent of the next
            // row.
            rest.erase(0, std::min(rest.find_first_not_of(U' '), rest.size()));
            first = false;
        }
    }
    return out;
}

void HelpView::Draw(CellGrid& grid) {
    const Rect box{0, 0, grid.Width(), grid.Height() - 1};
    if (box.width < 4 || box.height < 3) return;
    grid.Fill(box);
    // Without a '/' find_last_of gives npos, and npos + 1 is 0, so the whole path is shown.
    grid.Box(box, {attr::kBold}, FromUtf8("Help: " + path_.substr(path_.find_last_of('/') + 1)),
             {attr::kBold});
    const std::vector<Line> lines = Wrapped(box.width - 4);
    page_ = std::max(1, box.height - 2);
    lastTop_ = std::max(0, static_cast<int>(lines.size()) - page_);
    // A wider grid wraps to fewer rows, so a top_ that was valid at the last Draw may now lie past
    // the end.
    top_ = std::clamp(top_, 0, lastTop_);
    for (int row = 0; row < page_; ++row) {
        const int index = top_ + row;
        if (index >= static_cast<int>(lines.size())) break;
        const Line& line = lines[static_cast<std::size_t>(index)];
        grid.Text(2, 1 + row, line.text, {line.heading ? attr::kBold : attr::kNone}, box.width - 4);
    }
    if (top_ > 0) grid.Put(box.Right(), 1, glyph::kUp, {attr::kDim});
    if (top_ < lastTop_) grid.Put(box.Right(), box.Bottom() - 1, glyph::kDown, {attr::kDim});
}

HelpView::Outcome HelpView::HandleKey(const TermKey& key) {
    switch (key.code) {
        case KeyCode::Escape:
            return Outcome::Close;
        case KeyCode::Up:
            top_ = std::max(0, top_ - 1);
            return Used();
        case KeyCode::Down:
            top_ = std::min(lastTop_, top_ + 1);
            return Used();
        case KeyCode::PageUp:
            top_ = std::max(0, top_ - page_);
            return Used();
        case KeyCode::PageDown:
            top_ = std::min(lastTop_, top_ + page_);
            return Used();
        case KeyCode::Home:
            top_ = 0;
            return Used();
        case KeyCode::End:
            top_ = lastTop_;
            return Used();
        case KeyCode::Function:
            return Outcome::NotMine;
        case KeyCode::Char:
            if (key.ctrl || key.alt) return Outcome::NotMine;
            if (key.ch == U'q') return Outcome::Close;
            if (key.ch == U' ') top_ = std::min(lastTop_, top_ + page_);
            // Other plain characters are taken without effect, so they do not reach whatever lies
            // behind the viewer.
            return Used();
        default:
            return Used();
    }
}

}  // namespace zo::term
