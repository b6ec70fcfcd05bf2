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
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t marks = line.find_first_not_of('#');
        if (!line.empty() && line[0] == '#' && marks != std::string::npos && line[marks] == ' ') {
            source_.push_back({Plain(line.substr(marks + 1)), true});
        } else {
            source_.push_back({Plain(line), false});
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
        // Wrapped at the last space that fits, else cut; the continuation keeps the line's indent.
        const std::size_t indent = std::min(line.text.find_first_not_of(U' '), w / 2);
        std::u32string rest = line.text;
        bool first = true;
        while (!rest.empty()) {
            const std::size_t room = first ? w : w - indent;
            if (rest.size() <= room) {
                out.push_back({(first ? U"" : std::u32string(indent, U' ')) + rest, line.heading});
                break;
            }
            std::size_t cut = rest.rfind(U' ', room);
            if (cut == std::u32string::npos || cut == 0) cut = room;
            out.push_back({(first ? U"" : std::u32string(indent, U' ')) + rest.substr(0, cut), line.heading});
            rest = rest.substr(cut);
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
    grid.Box(box, {attr::kBold}, FromUtf8("Help: " + path_.substr(path_.find_last_of('/') + 1)),
             {attr::kBold});
    const std::vector<Line> lines = Wrapped(box.width - 4);
    page_ = std::max(1, box.height - 2);
    lastTop_ = std::max(0, static_cast<int>(lines.size()) - page_);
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
            return Used();
        default:
            return Used();
    }
}

}  // namespace zo::term
