// The keyboard focus of the desktop around the program's windows: which window has it, taking it for a
// box or dialog of ours over any application, and giving it back when ours closes. Window managers that
// keep new windows from taking the focus (openbox and most others) are asked as their protocol wants,
// with the server's time of now, which no user action precedes; when the manager does not answer within
// a moment, the focus is set directly. On X11 only; elsewhere every call does nothing.
#pragma once

#include <cstdint>
#include <memory>

class QWidget;

namespace zo::qt {

class DesktopFocus {
  public:
    // The one of the process; its connection to the display opens at first use.
    static DesktopFocus& Instance();
    ~DesktopFocus();
    DesktopFocus(const DesktopFocus&) = delete;
    DesktopFocus& operator=(const DesktopFocus&) = delete;

    // The window that has the keyboard now (the manager's active window where it names one), 0 when none.
    std::uint32_t Active();
    // window (shown already) comes to the front with the keyboard; returns once it has it, or after a
    // bounded wait.
    void Take(QWidget* window);
    // The keyboard goes back to window (an Active() from before), if it is still there; returns once it
    // has it, or after a bounded wait, so that keys typed next reach it.
    void GiveBack(std::uint32_t window);

  private:
    struct Display;
    DesktopFocus();
    std::unique_ptr<Display> display_;
};

}  // namespace zo::qt
