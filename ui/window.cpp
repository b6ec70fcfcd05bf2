/*
 * Ties a window's life to its queue handle and passes closing up to its owner.
 */
#include "ui/window.h"

#include "services/services.h"

namespace zo::ui {

Window::Window() = default;

Window::~Window() {
    if (owner_ != nullptr) owner_->ForgetOwned(*this);
    if (handle_ != 0 && queue_ != nullptr) queue_->DestroyWindowTarget(handle_);
}

void Window::Create() {
    if (handle_ != 0) return;
    queue_ = &services().messages;
    handle_ = queue_->CreateWindowTarget(*this);
    // Runs once the handle is set, so Setup can already use it.
    Setup();
}

void Window::CloseWindow(int /*returnValue*/) {
    if (closed_) return;
    // Set before the owner is told, so a close that comes back here stops at the check above.
    closed_ = true;
    if (owner_ != nullptr) owner_->CloseWindow(0);
}

void Window::OnMessage(std::uint32_t message, std::uint32_t first, std::uint32_t /*second*/) {
    if (message == msg::kCommand) {
        OnCommand(static_cast<int>(first));
    } else if (message == msg::kClose) {
        CloseWindow(0);
    }
}

}  // namespace zo::ui
