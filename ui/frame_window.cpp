/*
 * Each change to the menu, icon, chrome or client strip sets a flag and then pokes the front end,
 * which reads and clears the flags through the Take calls. Commands run the other way: a menu
 * choice is posted to the client's handle. Frame and client hold unowned pointers to each other,
 * kept in step by SetClient and ForgetOwned.
 */
#include "ui/frame_window.h"

#include <utility>

#include "services/services.h"
#include "ui/front_end.h"

namespace zo::ui {

FrameWindow::FrameWindow(std::string caption, Window* client) : caption_(std::move(caption)) {
    SetClient(client);
}

FrameWindow::~FrameWindow() {
    // Clears the client's owner pointer, which its destructor would otherwise follow to a dead
    // frame.
    SetClient(nullptr);
}

void FrameWindow::SetClient(Window* client) {
    // An old client that has since been given another owner keeps that one.
    if (client_ != nullptr && client_->Owner() == this) client_->SetOwner(nullptr);
    client_ = client;
    if (client_ != nullptr) client_->SetOwner(this);
}

void FrameWindow::ForgetOwned(Window& owned) {
    if (client_ == &owned) client_ = nullptr;
}

bool FrameWindow::AssignMenu(std::string_view menuName) {
    const res::MenuTemplate* tmpl = res::FindMenu(menuName);
    if (tmpl == nullptr) return false;
    SetMenu(*tmpl);
    return true;
}

void FrameWindow::SetMenu(const res::MenuTemplate& tmpl) {
    menu_ = Menu(tmpl);
    menuChanged_ = true;
    NeedsRepaint();
}

void FrameWindow::Setup() {
    if (client_ != nullptr) client_->Create();
}

void FrameWindow::MenuCommand(int commandId) {
    if (client_ == nullptr || client_->Handle() == 0 || ModalOpen()) return;
    services().messages.Post(client_->Handle(), msg::kCommand, static_cast<std::uint32_t>(commandId), 0);
}

void FrameWindow::PaintClient(PaintContext& context) {
    if (client_ != nullptr) client_->Paint(context);
}

void FrameWindow::CheckMenuItem(int commandId, bool checked) {
    // Check reports whether the id was found, not whether the mark changed, so setting the same
    // mark again still asks for a repaint.
    if (!menu_.Check(commandId, checked)) return;
    menuChanged_ = true;
    NeedsRepaint();
}

void FrameWindow::SetMenuCaption(int commandId, const std::string& caption) {
    if (!menu_.SetCaption(commandId, caption)) return;
    menuChanged_ = true;
    NeedsRepaint();
}

void FrameWindow::SetFrameIcon(const std::string& iconName) {
    iconName_ = iconName;
    frameInvalid_ = true;
    NeedsRepaint();
}

void FrameWindow::SetChrome(Chrome chrome) {
    if (chrome == chrome_) return;
    chrome_ = std::move(chrome);
    chromeChanged_ = true;
    NeedsRepaint();
}

void FrameWindow::InvalidateFrame() {
    frameInvalid_ = true;
    NeedsRepaint();
}

void FrameWindow::InvalidateClient() {
    clientInvalid_ = true;
    NeedsRepaint();
}

void FrameWindow::NeedsRepaint() {
    // Until the frame exists there is nothing on screen to repaint; the flags say what to show first.
    if (Handle() == 0) return;
    if (FrontEnd* shown = frontEnd()) shown->FrameNeedsRepaint(*this);
}

}  // namespace zo::ui
