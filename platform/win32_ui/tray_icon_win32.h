// The program in the notification area: the state icon the strip shows, the state and the chrome in
// words as its tooltip (ui/tray_state.h), and the frame's menu with "Start at login" and "Show ZO Keys"
// as its menu; a click shows the frame, or hides it while it is shown.
#pragma once

#include <windows.h>

#include <string>

#include "ui/frame_window.h"

namespace zo::win32ui {

inline constexpr const char* kStartAtLoginCaption = "Start at login";
inline constexpr const char* kShowFrameCaption = "Show ZO Keys";

class TrayIcon {
  public:
    // Adds the icon for the frame's window; Shown() says whether the system took it.
    TrayIcon(HINSTANCE instance, HWND frameWindow, ui::FrameWindow& frame);
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    bool Shown() const { return shown_; }
    // Shows the state icon and the tooltip as they are now.
    void Refresh();
    // The icon's mouse message.
    void OnMouse(UINT mouseMessage);
    // The notification area came back (explorer restarted): the icon is added again.
    void Readd();

  private:
    void ShowMenu();
    HINSTANCE instance_;
    HWND window_;
    ui::FrameWindow& frame_;
    bool shown_ = false;
    std::string icon_;
    std::wstring tip_;
};

}  // namespace zo::win32ui
