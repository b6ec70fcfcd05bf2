/*
 * Composes the main screen from top to bottom in one pass: caption, menu bar, client strip, chrome
 * rows, editor and foot line. The frame is asked for its state at each Draw, and its client paints
 * into a StripCanvas that turns pixel positions into text cells. Only the editor's scroll position
 * lasts from one Draw to the next. Later parts are drawn over earlier ones, so the order of the
 * calls matters. The two line functions convert between bytes and cells, and the editor needs both
 * to agree on tab stops.
 */
#include "platform/terminal/main_screen.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

#include "platform/sim/sim_editor.h"
#include "ui/chrome.h"
#include "ui/frame_window.h"

namespace zo::term {
namespace {

// The strip is painted in pixels: text from x 35 on, lines 17 pixels apart, characters about 8 wide.
constexpr int kTextLeftPixels = 35, kLinePixels = 17, kCharPixels = 8;
constexpr int kStripTextCells = 51;  // the width the client blanks before each line
constexpr int kTabWidth = 4;
// In the order of the digits that StateDigits returns; DrawStrip uses one index for both.
constexpr const char* kLampLabels[3] = {"Repl.", "Macro", "Status"};

}  // namespace

// Only the line's tabs are walked (memchr) and only the cells shown are built.
int CellOfByte(std::string_view line, int byteColumn) {
    // A tab at the column itself lies outside the range, so the caret on a tab gets the tab's
    // first cell.
    const std::size_t end =
        byteColumn < 0 ? line.size() : std::min(line.size(), static_cast<std::size_t>(byteColumn));
    std::size_t cell = 0, at = 0;
    while (at < end) {
        const void* tab = std::memchr(line.data() + at, '\t', end - at);
        if (tab == nullptr) {
            cell += end - at;
            break;
        }
        const auto tabAt = static_cast<std::size_t>(static_cast<const char*>(tab) - line.data());
        cell += tabAt - at;
        // A tab fills at least one cell: from cell 2 it adds 2, from cell 4 it adds 4. In "ab\tc"
        // byte 3 is thus at cell 4.
        cell += kTabWidth - cell % kTabWidth;
        at = tabAt + 1;
    }
    return static_cast<int>(std::min<std::size_t>(cell, std::numeric_limits<int>::max()));
}

std::u32string VisibleCells(std::string_view line, int firstCell, int width) {
    // The byte whose cells reach firstCell, walking tab to tab.
    std::size_t cell = 0, at = 0;
    // Throughout the walk cell is the cell where byte at begins, and it never passes first. Both
    // breaks come before the step that would overshoot, so the code below can start from a known
    // byte.
    const auto first = static_cast<std::size_t>(std::max(0, firstCell));
    while (at < line.size()) {
        const void* tab = std::memchr(line.data() + at, '\t', line.size() - at);
        const std::size_t tabAt = tab == nullptr
                                      ? line.size()
                                      : static_cast<std::size_t>(static_cast<const char*>(tab) - line.data());
        if (cell + (tabAt - at) > first) break;  // firstCell lies among the plain bytes before the tab
        cell += tabAt - at;
        at = tabAt;
        if (at == line.size()) break;
        const std::size_t next = cell + kTabWidth - cell % kTabWidth;
        if (next > first) break;  // firstCell lies inside this tab
        cell = next;
        ++at;
    }
    // Plain bytes take one cell each, so the rest of the way is one jump. A tab is left to the
    // loop below, as it may be only partly hidden.
    if (cell < first && at < line.size() && line[at] != '\t') {
        at += first - cell;
        cell = first;
    }
    std::u32string out;
    const auto wanted = static_cast<std::size_t>(std::max(0, width));
    for (; at < line.size() && out.size() < wanted; ++at) {
        if (line[at] == '\t') {
            do {
                // Cells of a tab left of the window are counted but not put out. For "ab\tcdef"
                // from cell 3 with width 3, the tab covers cells 2 and 3 and gives one space, so
                // the result is " cd".
                if (cell >= first) out += U' ';
                ++cell;
            } while (cell % kTabWidth != 0 && out.size() < wanted);
        } else {
            out += FromCp1252(line.substr(at, 1));
            ++cell;
        }
    }
    return out;
}

void StripCanvas::PaintText(int x, int y, const std::string& text) {
    // Rounds to the nearer line: y up to 8 falls in the first, y 9 gives 17 / 17 and falls in the
    // second, as does anything lower.
    std::u32string& line = lines_[(y + kLinePixels / 2) / kLinePixels == 0 ? 0 : 1];
    // x 75 gives (75 - 35) / 8, column 5; anything left of the text area goes to column 0.
    const int column = std::max(0, x - kTextLeftPixels) / kCharPixels;
    const std::u32string cells = FromCp1252(text);
    if (line.size() < static_cast<std::size_t>(column) + cells.size()) {
        line.resize(static_cast<std::size_t>(column) + cells.size(), U' ');
    }
    // Text replaces only the cells it covers, so blanks painted first clear a line and a later
    // paint wins over an earlier one.
    line.replace(static_cast<std::size_t>(column), cells.size(), cells);
}

void StripCanvas::DrawIcon(int /*x*/, int /*y*/, const std::string& iconName) {
    // The position is dropped because the strip shows the state as lamps in fixed places; the last
    // icon painted counts.
    icon_ = iconName;
}

std::string StateDigits(std::string_view iconName) {
    // "ST101" gives "101". A result is either empty or exactly three digits, and DrawStrip indexes
    // it on the strength of that.
    if (iconName.size() != 5 || !iconName.starts_with("ST")) return {};
    for (char c : iconName.substr(2)) {
        if (c != '0' && c != '1') return {};
    }
    return std::string(iconName.substr(2));
}

void MainScreen::DrawTooSmall(CellGrid& grid) {
    const std::string first = "ZO Keys: the terminal is too small";
    const std::string second = "it needs " + std::to_string(kMinWidth) + "x" + std::to_string(kMinHeight) +
                               ", it has " + std::to_string(grid.Width()) + "x" +
                               std::to_string(grid.Height());
    const int y = std::max(0, grid.Height() / 2 - 1);
    // A line wider than the grid would get a negative start; it begins at the left edge instead.
    grid.Utf8(std::max(0, (grid.Width() - static_cast<int>(first.size())) / 2), y, first, {attr::kBold});
    grid.Utf8(std::max(0, (grid.Width() - static_cast<int>(second.size())) / 2), y + 1, second);
}

void MainScreen::Draw(CellGrid& grid, ui::FrameWindow* frame, const MenuView& menu,
                      const sim::SimEditor& editor, std::string_view layoutName, const FootLine& foot,
                      int& caretX, int& caretY) {
    const int width = grid.Width(), height = grid.Height();
    // They stay -1 when DrawEditor has no room and returns early.
    caretX = caretY = -1;

    // Caption bar: the frame's icon, its caption (and that the program sleeps), and the keyboard the
    // simulated desktop has.
    const Style bar{attr::kReverse, Colour::Default};
    grid.Fill({0, 0, width, 1}, U' ', bar);
    const std::string icon = frame != nullptr ? frame->IconName() : std::string();
    const std::string caption = frame != nullptr ? frame->Caption() : std::string("ZO Keys");
    const std::string title = (icon.empty() ? std::string() : "[" + icon + "] ") + caption;
    const int titleEnd = 1 + grid.Text(1, 0, FromCp1252(title), {attr::kReverse | attr::kBold});
    if (const std::string mark = frame != nullptr ? ui::StateMark(frame->GetChrome()) : ""; !mark.empty()) {
        grid.Utf8(titleEnd + 1, 0, "(" + mark + ")", {attr::kReverse | attr::kBold, Colour::Yellow});
    }
    const std::string keyboard = "Keyboard: " + std::string(layoutName);
    // Drawn after the title, so on a narrow screen the keyboard name covers the end of a long
    // caption.
    grid.Utf8(std::max(0, width - 1 - static_cast<int>(keyboard.size())), 0, keyboard, bar);

    if (frame != nullptr) menu.DrawBar(grid, frame->GetMenu(), kMenuBarRow, width);

    // The client is a small fixed strip: the lamps and the 51 cells the client blanks for its text.
    DrawStrip(grid, frame, {0, 2, std::min(width, 14 + kStripTextCells + 1), 5});
    // The rows of the chrome leave the editor at least its frame and one line.
    const int chromeRows = frame != nullptr && height >= kMinHeight ? DrawChrome(grid, *frame, 7) : 0;
    // At height 12 just one chrome row is granted, even if DrawChrome used two: the editor then
    // starts at row 8, with its frame over the message, and keeps 3 rows.
    const int editorTop = 7 + std::min(chromeRows, std::max(0, height - 8 - 3));
    DrawEditor(grid, editor, {0, editorTop, width, height - 1 - editorTop}, layoutName, caretX, caretY);

    grid.Fill({0, height - 1, width, 1});
    Style look{foot.stands ? attr::kBold : attr::kDim, Colour::Default};
    // An error takes precedence when both flags are set.
    if (foot.alert) look = {attr::kBold, Colour::Red};
    grid.Utf8(1, height - 1, foot.text, look, width - 2);
}

void MainScreen::DrawMenuPopup(CellGrid& grid, ui::FrameWindow* frame, const MenuView& menu) {
    // Gets the same row and width as DrawBar, so that the pop-up lines up with its bar.
    if (frame != nullptr && menu.Active()) menu.DrawPopup(grid, frame->GetMenu(), kMenuBarRow, grid.Width());
}

int MainScreen::DrawChrome(CellGrid& grid, const ui::FrameWindow& frame, int y) {
    const ui::Chrome& chrome = frame.GetChrome();
    const int width = grid.Width();
    grid.Fill({0, y, width, 1});
    int x = 1;
    const auto part = [&](const std::string& label, const std::string& value, Style style) {
        // x is still 1 only before the first part, which therefore gets no separator. Each part
        // starts where the one before it ended, so the last, the status, is the first to lose its
        // end on a narrow grid.
        if (x > 1) x += grid.Utf8(x, y, " \u2502 ", {attr::kDim});
        x += grid.Utf8(x, y, label, {attr::kDim});
        x += grid.Text(x, y, FromCp1252(value), style, std::max(0, width - x - 1));
    };
    std::string definition = chrome.definitionName;
    if (!chrome.definitionFile.empty()) {
        // Name and file give "name (file)"; a file alone stands without the leading space.
        definition += (definition.empty() ? "" : " ") + ("(" + chrome.definitionFile + ")");
    }
    part("DEF ", definition, {attr::kBold});
    if (!chrome.playKey.empty()) {
        part(ui::KeyLabelOf(chrome.playKey) + " plays ", ui::FileNameOf(chrome.playMacro), {attr::kBold});
    }
    part(chrome.failed ? "Error: " : "Status: ", ui::StatusWithDetail(chrome),
         chrome.failed ? Style{attr::kBold, Colour::Red} : Style{});
    std::string message = chrome.hint;
    for (const std::string& notice : chrome.notices) message += (message.empty() ? "" : "  ") + notice;
    // The return value tells Draw where the editor may begin, so without a hint or notice the
    // editor gains a row.
    if (message.empty()) return 1;
    grid.Fill({0, y + 1, width, 1});
    grid.Text(1, y + 1, FromCp1252(message), {attr::kBold, Colour::Yellow}, width - 2);
    return 2;
}

void MainScreen::DrawStrip(CellGrid& grid, ui::FrameWindow* frame, const Rect& box) {
    grid.Box(box);
    StripCanvas canvas;
    // Without a frame the canvas stays empty: both text lines are blank and the lamps dim.
    if (frame != nullptr) frame->PaintClient(canvas);
    // The frame's own icon once it shows the state; before that the state the client paints.
    std::string digits = frame != nullptr ? StateDigits(frame->IconName()) : std::string();
    if (digits.empty()) digits = StateDigits(canvas.IconName());
    for (int lamp = 0; lamp < 3; ++lamp) {
        const int y = box.y + 1 + lamp;
        Style style{attr::kDim, Colour::Default};
        if (!digits.empty()) {
            const bool on = digits[static_cast<std::size_t>(lamp)] == '1';
            // "101" lights Repl. and Status green and Macro red; dim is kept for a state that is
            // not known.
            style = {attr::kBold, on ? Colour::Green : Colour::Red};
        }
        grid.Put(box.x + 2, y, glyph::kLamp, style);
        grid.Utf8(box.x + 4, y, kLampLabels[lamp]);
    }
    grid.Put(box.x + 11, box.y + 1, glyph::kVertical, {attr::kDim});
    grid.Put(box.x + 11, box.y + 2, glyph::kVertical, {attr::kDim});
    grid.Put(box.x + 11, box.y + 3, glyph::kVertical, {attr::kDim});
    // Of the 14 cells, 13 lie before the text and one is the right side of the box. On a grid 64
    // wide that leaves 50 cells for the text.
    const int textWidth = std::min(kStripTextCells, box.width - 14);
    for (int line = 0; line < 2; ++line) {
        grid.Text(box.x + 13, box.y + 1 + line, canvas.Line(line), {}, textWidth);
    }
}

void MainScreen::DrawEditor(CellGrid& grid, const sim::SimEditor& editor, const Rect& box,
                            std::string_view layoutName, int& caretX, int& caretY) {
    if (box.height < 3) return;
    const std::u32string title =
        FromUtf8("Simulated desktop: this editor stands for the focused application (" +
                 std::string(layoutName) + ")");
    grid.Box(box, {attr::kDim}, title, {});
    const int innerWidth = box.width - 2, innerHeight = box.height - 2;
    const auto& lines = editor.Lines();
    const int caretLine = editor.CaretLine();
    if (caretLine < editorTop_) editorTop_ = caretLine;
    if (caretLine >= editorTop_ + innerHeight) editorTop_ = caretLine - innerHeight + 1;
    editorTop_ = std::clamp(editorTop_, 0, std::max(0, static_cast<int>(lines.size()) - 1));

    int caretCell = 0;
    if (caretLine >= 0 && caretLine < static_cast<int>(lines.size())) {
        // A caret column of -1 gives the end of the line.
        caretCell = CellOfByte(lines[static_cast<std::size_t>(caretLine)], editor.CaretColumn());
    }
    if (caretCell < editorLeft_) editorLeft_ = caretCell;
    if (caretCell >= editorLeft_ + innerWidth) editorLeft_ = caretCell - innerWidth + 1;

    for (int row = 0; row < innerHeight; ++row) {
        const int index = editorTop_ + row;
        if (index >= static_cast<int>(lines.size())) break;
        const std::u32string shown =
            VisibleCells(lines[static_cast<std::size_t>(index)], editorLeft_, innerWidth);
        // All rows share editorLeft_, so a line that ends before it has nothing to show.
        if (!shown.empty()) grid.Text(box.x + 1, box.y + 1 + row, shown, {}, innerWidth);
    }
    caretX = box.x + 1 + caretCell - editorLeft_;
    caretY = box.y + 1 + caretLine - editorTop_;
    // The mark is part of the grid, so the caret's place stays visible while the terminal's own
    // cursor is elsewhere.
    grid.Mark({caretX, caretY, 1, 1}, attr::kReverse);
}

}  // namespace zo::term
