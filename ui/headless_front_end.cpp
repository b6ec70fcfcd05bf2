/*
 * Stands in for a user at the screen: the window layer reports what opens and closes, and a script
 * acts on whatever is on top of the stack. Each open or close updates the stack first, then
 * records an event and calls the listener, so the listener already sees the new top and may act on
 * it. Actions go through the same dialog calls a real front end would use, OnCommand and OnNotify,
 * and the window layer decides what follows.
 */
#include "ui/headless_front_end.h"

#include <algorithm>
#include <cstddef>

#include "ui/dialog.h"
#include "ui/frame_window.h"

namespace zo::ui {
namespace {

bool IsEdit(res::ControlKind kind) {
    return kind == res::ControlKind::Edit || kind == res::ControlKind::MultiLineEdit;
}

bool IsList(res::ControlKind kind) {
    return kind == res::ControlKind::ListBox || kind == res::ControlKind::ComboBox;
}

bool IsButton(res::ControlKind kind) {
    return kind == res::ControlKind::PushButton || kind == res::ControlKind::DefaultPushButton;
}

// Columns beyond this are not kept: a strip is a few dozen characters wide.
constexpr int kWidestRow = 1024;

}  // namespace

void TextCanvas::PaintText(int x, int y, const std::string& text) {
    texts_.push_back({x, y, text});
}

// The first pass finds the leftmost x, the second writes the texts in drawing order. With "ab" at
// x 10 and "XYZ" at x 11, left is 10, the columns are 0 and 1, and the row becomes "aXYZ".
std::string TextCanvas::Row(int y) const {
    int left = 0;
    bool any = false;
    for (const Text& t : texts_) {
        if (t.y != y) continue;
        left = any ? std::min(left, t.x) : t.x;
        any = true;
    }
    std::string row;
    for (const Text& t : texts_) {
        // Skipping far columns here also keeps the unsigned subtraction for the length below from
        // wrapping.
        if (t.y != y || t.x - left >= kWidestRow) continue;
        const auto column = static_cast<std::size_t>(t.x - left);
        const std::size_t length = std::min(t.text.size(), static_cast<std::size_t>(kWidestRow) - column);
        if (row.size() < column + length) row.resize(column + length, ' ');
        row.replace(column, length, t.text, 0, length);
    }
    // For a row without any non-blank character the search gives npos, and npos + 1 wraps to 0, so
    // the whole row is erased.
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
}

// The initializer reads the front end in force before the body replaces it, so the destructor can
// put it back.
HeadlessFrontEnd::HeadlessFrontEnd() : previous_(frontEnd()) {
    SetFrontEnd(this);
}

HeadlessFrontEnd::~HeadlessFrontEnd() {
    // If another front end has been set since, it stays in force.
    if (frontEnd() == this) SetFrontEnd(previous_);
}

void HeadlessFrontEnd::Emit(HeadlessEvent event) {
    events_.push_back(event);
    // The listener gets this function's own copy, not the stored element, so it may take the
    // events or cause further ones while still reading its argument.
    if (listener_) listener_(event);
}

Dialog* HeadlessFrontEnd::CurrentDialog() const {
    // Each stack entry has just one of its two pointers set, so a file dialog on top gives nullptr
    // here even with a dialog beneath it.
    return open_.empty() ? nullptr : open_.back().dialog;
}

FileDialogRequest* HeadlessFrontEnd::CurrentFileDialog() const {
    return open_.empty() ? nullptr : open_.back().file;
}

Control* HeadlessFrontEnd::ControlOnTop(int id) const {
    Dialog* dialog = CurrentDialog();
    return dialog != nullptr ? dialog->ControlById(id) : nullptr;
}

bool HeadlessFrontEnd::SetText(int id, const std::string& text) {
    Control* control = ControlOnTop(id);
    if (control == nullptr || !IsEdit(control->Kind()) ||
        (control->tmpl.style & res::style::kReadOnly) != 0) {
        return false;
    }
    control->SetText(text);
    return true;
}

bool HeadlessFrontEnd::Select(int id, const std::optional<std::string>& itemText) {
    Control* control = ControlOnTop(id);
    if (control == nullptr || !IsList(control->Kind())) return false;
    // Stays -1, meaning no selection, when no item text is given. An unknown text returns before
    // anything is changed.
    int index = -1;
    if (itemText) {
        const auto& items = control->Items();
        const auto found = std::find(items.begin(), items.end(), *itemText);
        if (found == items.end()) return false;
        index = static_cast<int>(found - items.begin());
    }
    // Choosing the item already selected counts as success but sends no notification.
    if (index == control->Selected()) return true;
    control->SetSelected(index);
    // Sent after the selection is stored, so the dialog's handler reads the new one.
    CurrentDialog()->OnNotify(id, kNotifySelectionChange);
    return true;
}

bool HeadlessFrontEnd::Check(int id, bool checked) {
    Control* control = ControlOnTop(id);
    if (control == nullptr || control->Kind() != res::ControlKind::CheckBox) return false;
    control->SetChecked(checked);
    return true;
}

bool HeadlessFrontEnd::Click(int id) {
    Control* control = ControlOnTop(id);
    if (control == nullptr) return false;
    // A check box only flips its mark; unlike a push button, it sends the dialog no command.
    if (control->Kind() == res::ControlKind::CheckBox) {
        control->SetChecked(!control->Checked());
        return true;
    }
    if (!IsButton(control->Kind())) return false;
    CurrentDialog()->OnCommand(id);
    return true;
}

bool HeadlessFrontEnd::Enter() {
    Dialog* dialog = CurrentDialog();
    if (dialog == nullptr) return false;
    dialog->OnCommand(dialog->DefaultButtonId());
    return true;
}

bool HeadlessFrontEnd::Escape() {
    // At most one of the two lookups gives a pointer, so this cancels just the topmost thing. A
    // dialog is sent the cancel command and handles it itself.
    if (FileDialogRequest* file = CurrentFileDialog()) {
        file->Cancel();
        return true;
    }
    Dialog* dialog = CurrentDialog();
    if (dialog == nullptr) return false;
    dialog->OnCommand(ctl::kCancel);
    return true;
}

std::optional<FileAnswer> HeadlessFrontEnd::AnswerFile(const std::string& path) {
    FileDialogRequest* file = CurrentFileDialog();
    if (file == nullptr) return std::nullopt;
    return file->Answer(path);
}

bool HeadlessFrontEnd::CancelFile() {
    FileDialogRequest* file = CurrentFileDialog();
    if (file == nullptr) return false;
    file->Cancel();
    return true;
}

TextCanvas HeadlessFrontEnd::PaintClient() const {
    TextCanvas canvas;
    if (frame_ != nullptr) frame_->PaintClient(canvas);
    return canvas;
}

void HeadlessFrontEnd::DialogOpened(Dialog& dialog) {
    open_.push_back({&dialog, nullptr});
    HeadlessEvent event;
    event.kind = HeadlessEvent::Kind::DialogOpened;
    event.templateName = dialog.TemplateName();
    Emit(event);
}

void HeadlessFrontEnd::DialogClosed(Dialog& dialog) {
    // Removes the entry by address instead of popping the top, so the stack stays right even if
    // dialogs close out of order.
    std::erase_if(open_, [&dialog](const Open& o) { return o.dialog == &dialog; });
    HeadlessEvent event;
    event.kind = HeadlessEvent::Kind::DialogClosed;
    event.templateName = dialog.TemplateName();
    event.result = dialog.Result();
    Emit(event);
}

void HeadlessFrontEnd::FileDialogOpened(FileDialogRequest& request) {
    open_.push_back({nullptr, &request});
    HeadlessEvent event;
    event.kind = HeadlessEvent::Kind::FileDialogOpened;
    event.fileKind = request.Kind();
    event.folder = request.Folder();
    event.filter = request.Filter();
    event.flags = request.Flags();
    Emit(event);
}

void HeadlessFrontEnd::FileDialogClosed(FileDialogRequest& request) {
    std::erase_if(open_, [&request](const Open& o) { return o.file == &request; });
    HeadlessEvent event;
    event.kind = HeadlessEvent::Kind::FileDialogClosed;
    event.result = request.Confirmed() ? 1 : 0;
    event.fileKind = request.Kind();
    event.folder = request.Folder();
    event.filter = request.Filter();
    event.path = request.Path();
    event.flags = request.Flags();
    Emit(event);
}

void HeadlessFrontEnd::FrameClosed(FrameWindow& frame) {
    if (frame_ == &frame) frame_ = nullptr;
}

}  // namespace zo::ui
