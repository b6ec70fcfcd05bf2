/*
 * Runs a file-choosing dialog in the terminal on top of a request object, which holds the folder,
 * the filters and the outcome. Draw lays the dialog out and remembers the cells of its parts, and
 * Click tests the mouse position against those cells, so a click is judged by the last drawing.
 * HandleKey sends keys by focus_, or to TypeListKey while the type list is open. Names chosen or
 * typed go through Answer to the request, and a change of folder or filter rebuilds entries_
 * through Refresh, which drops the selection and the scroll position.
 */
#include "platform/terminal/file_dialog_view.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "ui/file_dialog.h"

namespace zo::term {
namespace {

namespace fs = std::filesystem;

// Gives the sorted names of the folder's direct subfolders, without those starting with a dot. The
// error_code overloads keep file system errors from throwing: a folder that can't be opened gives
// an empty list, and an error midway ends the list with what was found so far.
std::vector<std::string> SubFolders(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        // A separate error code, so that an entry whose kind can't be read is skipped without
        // ending the loop through ec.
        std::error_code kindError;
        if (!it->is_directory(kindError)) continue;
        const std::string name = it->path().filename().string();
        if (!name.empty() && name[0] != '.') names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Right() and Bottom() themselves count as inside.
bool Inside(const Rect& r, int x, int y) {
    return x >= r.x && x <= r.Right() && y >= r.y && y <= r.Bottom();
}

}  // namespace

FileDialogView::FileDialogView(ui::FileDialogRequest& request) : request_(request) {
    Refresh();
    nameEdit_.Enter(name_);
}

// Rebuilds the rows in a fixed order: the parent folder, the subfolders, then the files the
// request lists. The parent row is there even when the folder can't be read, so the user can still
// leave it. name_ is left alone, and a typed name survives a change of filter.
void FileDialogView::Refresh() {
    entries_.clear();
    entries_.push_back({"[..]", "..", true});
    for (const std::string& folder : SubFolders(request_.Folder()))
        entries_.push_back({"[" + folder + "]", folder, true});
    for (const std::string& file : request_.ListFiles()) entries_.push_back({file, file, false});
    selected_ = -1;
    top_ = 0;
}

// Clamps the index, so callers may step past either end: with 5 entries, Down on row 4 asks for 5
// and stays on 4. A file is copied into the name field; a folder leaves the typed name as it was.
void FileDialogView::SelectEntry(int index) {
    if (entries_.empty()) return;
    selected_ = std::clamp(index, 0, static_cast<int>(entries_.size()) - 1);
    const Entry& entry = entries_[static_cast<std::size_t>(selected_)];
    if (!entry.folder) {
        name_ = entry.answer;
        nameEdit_.Enter(name_);
    }
}

void FileDialogView::Answer(const std::string& answer) {
    // The request may show a box and come back here before it returns: nothing is held across the call.
    const ui::FileAnswer result = request_.Answer(answer);
    // After a change of folder the rows and the name belong to the old one, so both are renewed.
    // With any other result they stay as they are.
    if (result == ui::FileAnswer::FolderChanged) {
        Refresh();
        name_.clear();
        nameEdit_.Enter(name_);
    }
}

// Closes the list whatever the index. An index out of range or equal to the current filter stops
// there, which keeps the selection that Refresh would drop.
void FileDialogView::ChooseType(int index) {
    typeDropped_ = false;
    const int count = static_cast<int>(request_.Filters().size());
    if (index < 0 || index >= count || index == request_.FilterIndex()) return;
    request_.SetFilterIndex(index);
    Refresh();
}

bool FileDialogView::TypeListKey(const TermKey& key) {
    const int count = static_cast<int>(request_.Filters().size());
    // Moves only typeIndex_, the highlighted row; the request's filter changes once ChooseType
    // takes it, so Escape leaves the old filter in force.
    if (MoveListCursor(key.code, count, typeIndex_)) return true;
    switch (key.code) {
        case KeyCode::Escape:
            typeDropped_ = false;
            return true;
        case KeyCode::Enter:
            ChooseType(typeIndex_);
            return true;
        case KeyCode::Tab:
            ChooseType(typeIndex_);
            // Adding kFocusCount - 1 is one step back modulo the count, without going negative:
            // from 0 it gives kFocusCount - 1.
            focus_ = (focus_ + (key.shift ? kFocusCount - 1 : 1)) % kFocusCount;
            if (focus_ == kName) nameEdit_.Enter(name_);
            return true;
        case KeyCode::Char:
            if (key.ch == U' ' && !key.ctrl && !key.alt) ChooseType(typeIndex_);
            return true;
        default:
            return key.code != KeyCode::Function;
    }
}

bool FileDialogView::Click(int x, int y) {
    if (typeDropped_) {
        // A click off the open list only takes it back up.
        if (Inside(typeListCells_, x, y)) {
            // The open list doesn't scroll, so the row offset is the filter index: with the first
            // row at y 10, a click at y 12 chooses filter 2.
            ChooseType(y - typeListCells_.y);
        } else {
            typeDropped_ = false;
        }
        return true;
    }
    if (Inside(nameCells_, x, y)) {
        focus_ = kName;
        nameEdit_.Click(x - nameCells_.x, name_);
        return true;
    }
    if (Inside(listCells_, x, y)) {
        focus_ = kList;
        // Adds the scroll offset: with top_ 4 and the list's first row at y 6, a click at y 8
        // means entry 6.
        const int index = top_ + (y - listCells_.y);
        // Blank rows below the last entry take the focus but leave the selection alone.
        if (index >= static_cast<int>(entries_.size())) return true;
        // A click on the row already selected answers with it, however long ago it was selected
        // and whether by key or mouse. The first click on another row only selects it.
        if (index == selected_) {
            Answer(entries_[static_cast<std::size_t>(index)].answer);
        } else {
            SelectEntry(index);
        }
        return true;
    }
    if (Inside(typeCells_, x, y)) {
        focus_ = kType;
        if (!request_.Filters().empty()) {
            typeDropped_ = true;
            typeIndex_ = request_.FilterIndex();
        }
        return true;
    }
    if (Inside(okCells_, x, y)) {
        focus_ = kOk;
        Answer(name_);
        return true;
    }
    if (Inside(cancelCells_, x, y)) {
        focus_ = kCancel;
        request_.Cancel();
        return true;
    }
    return false;
}

// Function keys are refused before anything else, even with the type list open. Escape, Tab and
// Enter are handled ahead of the focused part, so they mean the same everywhere except that Enter
// looks at the focus.
bool FileDialogView::HandleKey(const TermKey& key, bool& rejected) {
    rejected = false;
    if (key.code == KeyCode::Function) return false;
    if (typeDropped_) return TypeListKey(key);
    const bool space = key.code == KeyCode::Char && key.ch == U' ' && !key.ctrl && !key.alt;
    switch (key.code) {
        case KeyCode::Escape:
            request_.Cancel();
            return true;
        case KeyCode::Tab:
            focus_ = (focus_ + (key.shift ? kFocusCount - 1 : 1)) % kFocusCount;
            if (focus_ == kName) nameEdit_.Enter(name_);
            return true;
        case KeyCode::Enter:
            // Enter answers with the selected row only while the list has the focus, which is how
            // a folder is opened by key. From the other parts, or with nothing selected, it
            // answers with the name field.
            if (focus_ == kCancel) {
                request_.Cancel();
            } else if (focus_ == kList && selected_ >= 0) {
                Answer(entries_[static_cast<std::size_t>(selected_)].answer);
            } else {
                Answer(name_);
            }
            return true;
        default:
            break;
    }
    switch (focus_) {
        case kName: {
            bool changed = false;
            nameEdit_.HandleKey(key, name_, 0, false, changed, rejected);
            return true;
        }
        case kList:
            if (key.code == KeyCode::Up) SelectEntry(selected_ < 0 ? 0 : selected_ - 1);
            if (key.code == KeyCode::Down) SelectEntry(selected_ + 1);
            // A page is the number of rows set by the last Draw. From row 3 with 12 rows, PageUp
            // would reach -9 and stops at 0; PageDown relies on the clamp in SelectEntry.
            if (key.code == KeyCode::PageUp) SelectEntry(std::max(0, selected_ - listRows_));
            if (key.code == KeyCode::PageDown) SelectEntry(selected_ + listRows_);
            if (key.code == KeyCode::Home) SelectEntry(0);
            if (key.code == KeyCode::End) SelectEntry(static_cast<int>(entries_.size()) - 1);
            if (space && selected_ >= 0) Answer(entries_[static_cast<std::size_t>(selected_)].answer);
            return true;
        case kType: {
            const int count = static_cast<int>(request_.Filters().size());
            // Space or Alt+Down opens the list; plain Up and Down below change the filter at once,
            // without opening it.
            if ((space || (key.code == KeyCode::Down && key.alt)) && count > 0) {
                typeDropped_ = true;
                typeIndex_ = request_.FilterIndex();
                return true;
            }
            int index = request_.FilterIndex();
            if (key.code == KeyCode::Up) index = std::max(0, index - 1);
            if (key.code == KeyCode::Down) index = std::min(count - 1, index + 1);
            // With no filters, Down makes index -1, and the count test keeps that from the
            // request. At either end the index doesn't change, so the files aren't listed again
            // and the selection stays.
            if (count > 0 && index != request_.FilterIndex()) {
                request_.SetFilterIndex(index);
                Refresh();
            }
            return true;
        }
        case kOk:
            if (space) Answer(name_);
            return true;
        case kCancel:
            if (space) request_.Cancel();
            return true;
        default:
            return true;
    }
}

void FileDialogView::Draw(CellGrid& grid, int& cursorX, int& cursorY) {
    cursorX = cursorY = -1;
    // Leaves 4 columns free within limits of 40 and 72: a grid 80 wide gives 72, 60 gives 56.
    // Below 40 the dialog is wider than the grid and starts at column 0.
    const int width = std::min(72, std::max(40, grid.Width() - 4));
    listRows_ = std::clamp(grid.Height() - 12, 3, 12);
    // Besides the list rows there are 9: two of the outer frame, folder, name, two of the list's
    // frame, type, and two blank. A grid 24 high gives 12 list rows and a height of 21.
    const int height = listRows_ + 9;
    const Rect box{std::max(0, (grid.Width() - width) / 2), std::max(0, (grid.Height() - height) / 2), width,
                   height};
    grid.Fill(box);
    grid.Box(box, {attr::kBold}, FromCp1252(request_.Title()), {attr::kBold | attr::kReverse});
    const int x = box.x + 2;
    const int buttonsX = box.Right() - 13;
    const int fieldWidth = buttonsX - x - 2;

    grid.Utf8(x, box.y + 1, "Folder:");
    grid.Text(x + 8, box.y + 1, FromCp1252(request_.Folder()), {attr::kDim}, box.width - 12);

    grid.Utf8(x, box.y + 2,
              "File name:", {static_cast<std::uint8_t>(focus_ == kName ? attr::kBold : attr::kNone)});
    nameCells_ = {x + 11, box.y + 2, fieldWidth - 11, 1};
    nameEdit_.Draw(grid, nameCells_, name_, focus_ == kName, cursorX, cursorY);

    const Rect list{x, box.y + 3, fieldWidth, listRows_ + 2};
    listCells_ = {list.x + 1, list.y + 1, list.width - 2, listRows_};
    grid.Box(list, {static_cast<std::uint8_t>(focus_ == kList ? attr::kBold : attr::kDim)}, U"Files", {});
    if (selected_ >= 0) {
        // Scrolls just far enough to show the selection, so code that moves selected_ need not
        // touch top_. With 12 rows and top_ 0, selecting entry 15 makes top_ 4.
        if (selected_ < top_) top_ = selected_;
        if (selected_ >= top_ + listRows_) top_ = selected_ - listRows_ + 1;
    }
    for (int row = 0; row < listRows_; ++row) {
        const int index = top_ + row;
        if (index >= static_cast<int>(entries_.size())) break;
        Style style;
        if (index == selected_) style.attrs = focus_ == kList ? attr::kReverse : attr::kBold;
        grid.Fill({list.x + 1, list.y + 1 + row, list.width - 2, 1}, U' ', style);
        grid.Text(list.x + 1, list.y + 1 + row, FromCp1252(entries_[static_cast<std::size_t>(index)].shown),
                  style, list.width - 2);
    }

    const int typeY = list.Bottom() + 1;
    grid.Utf8(x, typeY, "Type:", {static_cast<std::uint8_t>(focus_ == kType ? attr::kBold : attr::kNone)});
    // The index isn't checked here; callers first make sure that there are filters.
    const auto typeText = [this](int index) {
        const ui::FileFilter& f = request_.Filters()[static_cast<std::size_t>(index)];
        return FromCp1252(f.description + " (" + f.pattern + ")");
    };
    const int filterCount = static_cast<int>(request_.Filters().size());
    typeCells_ = {x + 6, typeY, fieldWidth - 6, 1};
    const Style typeLook{static_cast<std::uint8_t>(focus_ == kType ? attr::kReverse : attr::kUnderline)};
    grid.Fill(typeCells_, U' ', typeLook);
    if (filterCount > 0) grid.Text(x + 6, typeY, typeText(request_.FilterIndex()), typeLook, fieldWidth - 8);
    grid.Put(x + fieldWidth - 1, typeY, glyph::kDown, typeLook);

    const auto button = [&](int y, const char32_t* label, bool lit, bool isDefault) {
        Style look{static_cast<std::uint8_t>(isDefault ? attr::kBold : attr::kNone)};
        if (lit) look.attrs |= attr::kReverse;
        grid.Text(buttonsX, y, label, look);
    };
    button(box.y + 4, U"[   OK   ]", focus_ == kOk, true);
    button(box.y + 6, U"[ Cancel ]", focus_ == kCancel, false);
    // The width of 10 matches the length of both labels and must change with them.
    okCells_ = {buttonsX, box.y + 4, 10, 1};
    cancelCells_ = {buttonsX, box.y + 6, 10, 1};

    // The type's open list lies over everything, under the field, or over it where the terminal ends.
    typeListCells_ = {};
    if (typeDropped_ && filterCount > 0) {
        // std::clamp needs an upper bound not below the lower one, which the filterCount test
        // above ensures.
        typeIndex_ = std::clamp(typeIndex_, 0, filterCount - 1);
        Rect drop{typeCells_.x, typeY + 1, typeCells_.width, filterCount + 2};
        // Moved up, the list ends on the row above the field. In a grid 24 high with the field at
        // row 18, four filters need 6 rows from 19 and would run past the end, so the list takes
        // rows 12 to 17.
        if (drop.Bottom() >= grid.Height()) drop.y = std::max(0, typeY - drop.height);
        grid.Fill(drop);
        grid.Box(drop);
        // Only the rows within the frame, so a click on the frame counts as off the list and
        // closes it.
        typeListCells_ = {drop.x + 1, drop.y + 1, drop.width - 2, filterCount};
        for (int i = 0; i < filterCount; ++i) {
            const Style look{static_cast<std::uint8_t>(i == typeIndex_ ? attr::kReverse : attr::kNone)};
            grid.Fill({typeListCells_.x, typeListCells_.y + i, typeListCells_.width, 1}, U' ', look);
            grid.Text(typeListCells_.x, typeListCells_.y + i, typeText(i), look, typeListCells_.width);
        }
        cursorX = cursorY = -1;
    }
}

}  // namespace zo::term
