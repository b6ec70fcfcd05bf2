// The seam between the window layer and whatever shows it to the user (headless driver, X11, Win32).
// The window layer keeps every model (frame, menu, dialog controls, file-dialog request) and its behaviour;
// a front end only shows them and reports what the user did by calling back into them.
#pragma once

namespace zo::ui {

class Dialog;
class FileDialogRequest;
class FrameWindow;

class FrontEnd {
  public:
    virtual ~FrontEnd() = default;

    // A modal dialog is open, its controls filled; it stays valid until DialogClosed. Modal things nest:
    // the last one opened is the one the user works with.
    virtual void DialogOpened(Dialog& dialog) = 0;
    virtual void DialogClosed(Dialog& dialog) = 0;
    // A file dialog asks for a path; answer with FileDialogRequest::Answer or Cancel.
    virtual void FileDialogOpened(FileDialogRequest& request) = 0;
    virtual void FileDialogClosed(FileDialogRequest& request) = 0;

    // The application's main frame has been created (menu, icon and client are set) / has closed.
    virtual void FrameOpened(FrameWindow& /*frame*/) {}
    virtual void FrameClosed(FrameWindow& /*frame*/) {}
    // Something of the frame needs showing again: its icon, menu or client strip (read its Take* flags).
    virtual void FrameNeedsRepaint(FrameWindow& /*frame*/) {}
};

// The front end in force, or nullptr. Without one no dialog can be shown: dialogs return -1 and file
// dialogs false at once. The front end must outlive its setting; not owned.
FrontEnd* frontEnd();
void SetFrontEnd(FrontEnd* current);

// True while a modal dialog or file dialog runs. The frame is then disabled, as the owner of a modal
// dialog is: it ignores menu commands.
bool ModalOpen();

// Held by a running modal dialog for as long as it runs.
class ModalScope {
  public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};

}  // namespace zo::ui
