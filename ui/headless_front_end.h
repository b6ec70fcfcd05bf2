// The front end without a screen: it keeps what is open (dialogs and file dialogs, one stack, the last
// opened on top) and lets a script driver act as the user would on the one on top.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/file_dialog.h"
#include "ui/front_end.h"
#include "ui/window.h"

namespace zo::ui {

class Control;

// What the headless front end saw open or close, in order.
struct HeadlessEvent {
    enum class Kind { DialogOpened, DialogClosed, FileDialogOpened, FileDialogClosed };
    Kind kind = Kind::DialogOpened;
    std::string templateName;  // dialogs
    int result = 0;            // DialogClosed: the dialog's result; FileDialogClosed: 1 confirmed, 0 not
    FileDialogKind fileKind = FileDialogKind::Open;  // file dialogs
    std::string folder, filter, path;                // file dialogs; path once confirmed
    unsigned flags = 0;
};

// A paint context that keeps what was drawn: the text rows (later text overwrites earlier text at the
// same row, column = pixels from the row's leftmost text) and the icons.
class TextCanvas : public PaintContext {
  public:
    struct Icon {
        int x, y;
        std::string name;
    };
    void PaintText(int x, int y, const std::string& text) override;
    void DrawIcon(int x, int y, const std::string& iconName) override { icons.push_back({x, y, iconName}); }
    // The row drawn at y, trailing blanks dropped; empty when nothing was drawn there.
    std::string Row(int y) const;

    std::vector<Icon> icons;

  private:
    struct Text {
        int x, y;
        std::string text;
    };
    std::vector<Text> texts_;
};

class HeadlessFrontEnd : public FrontEnd {
  public:
    // Becomes the front end in force for its lifetime.
    HeadlessFrontEnd();
    ~HeadlessFrontEnd() override;
    HeadlessFrontEnd(const HeadlessFrontEnd&) = delete;
    HeadlessFrontEnd& operator=(const HeadlessFrontEnd&) = delete;

    // Called as each event happens, before the dialog's modal loop starts: it may already act.
    void SetEventListener(std::function<void(const HeadlessEvent&)> listener) {
        listener_ = std::move(listener);
    }
    const std::vector<HeadlessEvent>& Events() const { return events_; }
    std::vector<HeadlessEvent> TakeEvents() { return std::exchange(events_, {}); }

    // The dialog or file dialog on top; nullptr when the other kind or nothing is on top.
    Dialog* CurrentDialog() const;
    FileDialogRequest* CurrentFileDialog() const;
    bool AnythingOpen() const { return !open_.empty(); }

    // Acting on the dialog on top, as the user would. Each returns false, doing nothing, when no dialog
    // is on top or it has no control with the id of the right kind.
    // Types into an edit (not a read-only one); the edit keeps what its limit allows.
    bool SetText(int id, const std::string& text);
    // Selects the list or combo box item with exactly this text, or no item; a change of selection is
    // notified to the dialog. False also when no item has the text.
    bool Select(int id, const std::optional<std::string>& itemText);
    bool Check(int id, bool checked);
    // A push button: its id goes to the dialog as a command. A check box toggles.
    bool Click(int id);
    // The Enter key: the default push button's command.
    bool Enter();
    // The Escape key: cancels the dialog or file dialog on top.
    bool Escape();

    // Answering the file dialog on top; nullopt when none is on top.
    std::optional<FileAnswer> AnswerFile(const std::string& path);
    bool CancelFile();

    // The main frame once it is shown, and how often it asked to be repainted.
    FrameWindow* Frame() const { return frame_; }
    int RepaintRequests() const { return repaints_; }
    // Paints the frame's client strip onto a fresh canvas.
    TextCanvas PaintClient() const;

    // FrontEnd.
    void DialogOpened(Dialog& dialog) override;
    void DialogClosed(Dialog& dialog) override;
    void FileDialogOpened(FileDialogRequest& request) override;
    void FileDialogClosed(FileDialogRequest& request) override;
    void FrameOpened(FrameWindow& frame) override { frame_ = &frame; }
    void FrameClosed(FrameWindow& frame) override;
    void FrameNeedsRepaint(FrameWindow& /*frame*/) override { ++repaints_; }

  private:
    struct Open {
        Dialog* dialog;
        FileDialogRequest* file;
    };
    void Emit(HeadlessEvent event);
    Control* ControlOnTop(int id) const;

    std::vector<Open> open_;
    std::vector<HeadlessEvent> events_;
    std::function<void(const HeadlessEvent&)> listener_;
    FrameWindow* frame_ = nullptr;
    int repaints_ = 0;
    FrontEnd* previous_;
};

}  // namespace zo::ui
