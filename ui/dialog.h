// A modal dialog built from a template. Its behaviour (filling, applying, selection changes) is written once
// here, on the controls; a front end only renders the controls and reports what the user did.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "resources/ids.h"
#include "ui/control.h"
#include "ui/window.h"

namespace zo::ui {

inline constexpr int kNotifySelectionChange = 1;

class Dialog {
  public:
    // Builds every control of the template; a missing template is a build fault of the program (abort).
    Dialog(Window* parent, const std::string& templateName);
    // The same from a template the dialog copies and keeps (dialogs not among the program's resources).
    Dialog(Window* parent, const res::DialogTemplate& tmpl);
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Runs modally: calls SetupWindow, shows it through the front end, handles the program's messages until
    // the dialog ends, and returns the result given to EndDialog. Without a front end returns -1 at once.
    int Execute();

    const std::string& TemplateName() const { return templateName_; }
    const res::DialogTemplate& Template() const { return *template_; }
    Control* ControlById(int id);
    std::vector<std::unique_ptr<Control>>& Controls() { return controls_; }

    // Called by Execute once the controls exist, before the dialog is shown.
    virtual void SetupWindow() {}
    // A push button or the Enter key (the default button's id) or Escape (ctl::kCancel). The default ends the
    // dialog with ctl::kOk for id 1 and ctl::kCancel for id 2; dialogs override it for their own buttons.
    virtual void OnCommand(int id);
    // A control's notification, e.g. kNotifySelectionChange from a list or combo box.
    virtual void OnNotify(int /*id*/, int /*code*/) {}

    // Asks the front end to put the focus on the control with this id (a field the user must look at
    // again); the front end takes the request once.
    void RequestFocus(int id) { focusRequest_ = id; }
    int TakeFocusRequest() {
        const int id = focusRequest_;
        focusRequest_ = -1;
        return id;
    }
    int FocusRequest() const { return focusRequest_; }

    // Ends the modal loop with result; the first call wins until the next Execute.
    void EndDialog(int result);
    bool Ended() const { return ended_; }
    int Result() const { return result_; }
    // The id of the default push button (what Enter presses), or ctl::kOk when the template has none.
    int DefaultButtonId() const;
    Window* Parent() const { return parent_; }

  private:
    Window* parent_;
    std::string templateName_;
    const res::DialogTemplate* template_;
    std::unique_ptr<res::DialogTemplate> ownTemplate_;
    std::vector<std::unique_ptr<Control>> controls_;
    bool ended_ = false;
    int result_ = 0;
    int focusRequest_ = -1;
};

}  // namespace zo::ui
