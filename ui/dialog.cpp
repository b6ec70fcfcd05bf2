/*
 * Builds a dialog's controls from a template and runs the dialog modally. Execute prepares the
 * controls, hands the dialog to the front end and dispatches messages until a handler calls
 * EndDialog, directly or through OnCommand. The ended flag stops that loop and result_ carries the
 * answer back to the caller.
 */
#include "ui/dialog.h"

#include <cstdlib>

#include "services/services.h"
#include "ui/front_end.h"

namespace zo::ui {
namespace {

const res::DialogTemplate& TemplateNamed(const std::string& name) {
    const res::DialogTemplate* found = res::FindDialogTemplate(name);
    if (found == nullptr) std::abort();  // every dialog of the program has its template among the resources
    return *found;
}

}  // namespace

Dialog::Dialog(Window* parent, const std::string& templateName)
    : parent_(parent), templateName_(templateName), template_(&TemplateNamed(templateName)) {
    for (const res::ControlTemplate& t : template_->controls)
        controls_.push_back(std::make_unique<Control>(t));
}

Dialog::Dialog(Window* parent, const res::DialogTemplate& tmpl)
    : parent_(parent),
      templateName_(tmpl.name),
      template_(nullptr),
      ownTemplate_(std::make_unique<res::DialogTemplate>(tmpl)) {
    // Points at the dialog's own copy, so the caller's template need not outlive the constructor.
    template_ = ownTemplate_.get();
    for (const res::ControlTemplate& t : template_->controls)
        controls_.push_back(std::make_unique<Control>(t));
}

Dialog::~Dialog() = default;

Control* Dialog::ControlById(int id) {
    if (id < 0) return nullptr;  // controls without an id cannot be reached
    for (const auto& control : controls_) {
        if (control->Id() == id) return control.get();
    }
    return nullptr;
}

int Dialog::DefaultButtonId() const {
    for (const auto& control : controls_) {
        // A default button without an id is passed over, as ControlById could not find it either.
        if (control->Kind() == res::ControlKind::DefaultPushButton && control->Id() >= 0)
            return control->Id();
    }
    return ctl::kOk;
}

void Dialog::OnCommand(int id) {
    if (id == ctl::kOk || id == ctl::kCancel) EndDialog(id);
}

void Dialog::EndDialog(int result) {
    if (ended_) return;
    ended_ = true;
    result_ = result;
}

int Dialog::Execute() {
    FrontEnd* shown = frontEnd();
    if (shown == nullptr) return -1;
    // Cleared before SetupWindow, so the dialog can run again and SetupWindow may already end it;
    // the loop is then skipped, but the front end still sees it open and close.
    ended_ = false;
    result_ = 0;
    SetupWindow();
    const ModalScope modal;
    shown->DialogOpened(*this);
    // Modal, but the program's messages (key events above all) go on being handled meanwhile.
    while (!Ended()) {
        services().messages.WaitForMessage();
        services().messages.DispatchWaitingMessages();
    }
    shown->DialogClosed(*this);
    return result_;
}

}  // namespace zo::ui
